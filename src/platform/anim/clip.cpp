/*
 * Turns clip JSON into checked Clip values and evaluates their key lists. parse and read differ
 * only in where the text comes from: both hand the document root to readClip, which calls
 * readTrack for each track, which calls readKeys for each list. A failed check at any depth
 * throws, and the two entry points turn a DataError into an error string and an empty result, so
 * no half-read clip gets out. sample relies on the time order that readKeys enforces.
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/data_document.h"

namespace platform::anim {

namespace {

using core::DataNode;

// An hour of animation and a reach of 100 km are far beyond any clip; past them a key is damage.
constexpr double kMaxLength = 3600;
constexpr double kMaxOffset = 1e5;

// The range test runs on the double, before the cast: 1e39 is an ordinary double but lies above
// float's largest value of about 3.4e38.
float finiteNumber(DataNode v, const std::string& what) {
    if (!v.isNumber()) v.fail("expected " + what + ", not " + std::string(v.kindName()));
    double d = v.number();
    // Beyond float's range the value would become infinite once stored.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
        v.fail("expected " + what + " within float range");
    return float(d);
}

// An empty list is accepted, and sample then answers with its fallback. The length must have been
// checked already, as it bounds the key times.
std::vector<ClipKey> readKeys(DataNode list, float length) {
    if (!list.isArray())
        list.fail("expected a list of [time, x, y, z] keys, not " + std::string(list.kindName()));
    std::vector<ClipKey> keys;
    for (DataNode k : list) {
        if (!k.isArray() || k.size() != 4) k.fail("expected [time, x, y, z]");
        // Checking all four members first makes the error point at the whole key instead of one
        // number in it.
        for (DataNode n : k)
            if (!n.isNumber()) k.fail("expected [time, x, y, z] of numbers");
        ClipKey key;
        key.time = finiteNumber(k[0], "a time");
        key.value = {finiteNumber(k[1], "a number"), finiteNumber(k[2], "a number"),
                     finiteNumber(k[3], "a number")};
        // Starts at 1 because item 0 is the time, which has its own bounds below. The limit
        // applies to rotation lists as well, since both kinds are read here.
        for (int i = 1; i <= 3; ++i)
            if (std::abs(k[i].number()) > kMaxOffset) k[i].fail("expected a number from -100000 to 100000");
        if (key.time < 0 || key.time > length)
            k[0].fail("expected a time from 0 to the clip's length (" + std::to_string(length) + ")");
        // Equal times pass, which lets two keys make a sudden jump. Earlier ones are refused
        // because the binary search in sample needs sorted keys.
        if (!keys.empty() && key.time < keys.back().time)
            k[0].fail("expected a time no earlier than the key before");
        keys.push_back(key);
    }
    return keys;
}

ClipTrack readTrack(DataNode t, float length) {
    if (!t.isObject()) t.fail("expected an object with \"node\", \"position\" and/or \"rotation\"");
    // An unknown key is an error, so a misspelt "rotaton" is reported instead of leaving the node
    // silently unturned.
    for (DataNode member : t)
        if (member.key() != "node" && member.key() != "position" && member.key() != "rotation" &&
            member.key() != "optional")
            member.fail("expected no such key (node, position, rotation, optional)");
    ClipTrack track;
    DataNode node = t.find("node");
    if (!node.isString()) t.failMember("node", "expected a node path (text)");
    track.node = node.text();
    if (DataNode p = t.find("position")) track.position = readKeys(p, length);
    if (DataNode r = t.find("rotation")) track.rotation = readKeys(r, length);
    if (DataNode o = t.find("optional")) {
        if (!o.isBoolean()) o.fail("expected true or false, not " + std::string(o.kindName()));
        track.optional = o.boolean();
    }
    return track;
}

Clip readClip(DataNode doc, const std::string& name) {
    if (!doc.isObject()) doc.fail("expected an object with \"length\" and \"tracks\"");
    for (DataNode member : doc)
        if (member.key() != "length" && member.key() != "loop" && member.key() != "tracks")
            member.fail("expected no such key (length, loop, tracks)");
    Clip clip;
    clip.name = name;
    DataNode length = doc.find("length");
    if (!length) doc.failMember("length", "expected a length in seconds");
    clip.length = finiteNumber(length, "a length in seconds");
    // Tests the stored float, so a tiny positive number such as 1e-60, which rounds to zero, is
    // refused too.
    if (!(clip.length > 0) || clip.length > kMaxLength)
        length.fail("expected a length above 0 seconds and at most 3600");
    if (DataNode loop = doc.find("loop")) {
        if (!loop.isBoolean()) loop.fail("expected true or false, not " + std::string(loop.kindName()));
        clip.loop = loop.boolean();
    }
    DataNode tracks = doc.find("tracks");
    if (!tracks.isArray()) doc.failMember("tracks", "expected a list of tracks");
    // Comes after the length check because every key time is measured against clip.length.
    for (DataNode t : tracks) clip.tracks.push_back(readTrack(t, clip.length));
    return clip;
}

}  // namespace

std::optional<Clip> Clip::parse(std::string_view text, const std::string& name,
                                const std::string& file, std::string& error) {
    error.clear();
    try {
        const auto doc = core::DataDocument::parse(text, file);
        return readClip(doc.root(), name);
    } catch (const core::DataError& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<Clip> Clip::read(const std::string& path, const std::string& name,
                               const std::string& file, std::string& error) {
    error.clear();
    try {
        const auto doc = core::DataDocument::read(path, file, "clip");
        return readClip(doc.root(), name);
    } catch (const core::DataError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// For keys at 0 and 0.6 seconds, time 0.15 gives a fraction of 0.25, a quarter of the way from the
// first value to the second.
Vec3 Clip::sample(const std::vector<ClipKey>& keys, float time, Vec3 fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. The returns above handle both ends, so between them
    // there is a key on either side. With keys at 0, 0.5, 0.5 and 1, time 0.5 picks the second 0.5
    // key as a, and the jump has already happened.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ClipKey& k) { return t < k.time; });
    const ClipKey& b = *next;
    const ClipKey& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0 ? lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

}  // namespace platform::anim
