#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform::anim {

namespace {

using nlohmann::json;

// Thrown while parsing; turned into the error string at the top.
struct ClipError : std::runtime_error {
    ClipError(const std::string& where, const std::string& what)
        : std::runtime_error(where + ": expected " + what) {}
};

std::string describe(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "a list";
    return "an object";
}

float finiteNumber(const json& v, const std::string& where, const std::string& what) {
    if (!v.is_number()) throw ClipError(where, what + ", not " + describe(v));
    double d = v.get<double>();
    if (!std::isfinite(d)) throw ClipError(where, what);
    return float(d);
}

std::vector<ClipKey> readKeys(const json& list, const std::string& where, float length) {
    if (!list.is_array())
        throw ClipError(where, "a list of [time, x, y, z] keys, not " + describe(list));
    std::vector<ClipKey> keys;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const json& k = list[i];
        if (!k.is_array() || k.size() != 4) throw ClipError(at, "[time, x, y, z]");
        for (const json& n : k)
            if (!n.is_number()) throw ClipError(at, "[time, x, y, z] of numbers");
        ClipKey key;
        key.time = finiteNumber(k[0], at + "[0]", "a time");
        key.value = {finiteNumber(k[1], at + "[1]", "a number"),
                     finiteNumber(k[2], at + "[2]", "a number"),
                     finiteNumber(k[3], at + "[3]", "a number")};
        if (key.time < 0 || key.time > length)
            throw ClipError(at + "[0]",
                            "a time from 0 to the clip's length (" + std::to_string(length) + ")");
        if (!keys.empty() && key.time < keys.back().time)
            throw ClipError(at + "[0]", "a time no earlier than the key before");
        keys.push_back(key);
    }
    return keys;
}

ClipTrack readTrack(const json& t, const std::string& where, float length) {
    if (!t.is_object())
        throw ClipError(where, "an object with \"node\", \"position\" and/or \"rotation\"");
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it.key() != "node" && it.key() != "position" && it.key() != "rotation")
            throw ClipError(where + "." + it.key(), "no such key (node, position, rotation)");
    ClipTrack track;
    auto node = t.find("node");
    if (node == t.end() || !node->is_string())
        throw ClipError(where + ".node", "a node path (text)");
    track.node = node->get<std::string>();
    if (auto p = t.find("position"); p != t.end())
        track.position = readKeys(*p, where + ".position", length);
    if (auto r = t.find("rotation"); r != t.end())
        track.rotation = readKeys(*r, where + ".rotation", length);
    return track;
}

Clip readClip(const json& doc, const std::string& name) {
    if (!doc.is_object()) throw ClipError("(top)", "an object with \"length\" and \"tracks\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "length" && it.key() != "loop" && it.key() != "tracks")
            throw ClipError(it.key(), "no such key (length, loop, tracks)");
    Clip clip;
    clip.name = name;
    auto length = doc.find("length");
    if (length == doc.end()) throw ClipError("length", "a length in seconds");
    clip.length = finiteNumber(*length, "length", "a length in seconds");
    if (!(clip.length > 0)) throw ClipError("length", "a length above 0 seconds");
    if (auto loop = doc.find("loop"); loop != doc.end()) {
        if (!loop->is_boolean()) throw ClipError("loop", "true or false, not " + describe(*loop));
        clip.loop = loop->get<bool>();
    }
    auto tracks = doc.find("tracks");
    if (tracks == doc.end() || !tracks->is_array()) throw ClipError("tracks", "a list of tracks");
    for (size_t i = 0; i < tracks->size(); ++i)
        clip.tracks.push_back(
            readTrack((*tracks)[i], "tracks[" + std::to_string(i) + "]", clip.length));
    return clip;
}

}  // namespace

std::optional<Clip> Clip::parse(std::string_view text, const std::string& name,
                                const std::string& file, std::string& error) {
    error.clear();
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error = file + ": byte " + std::to_string(e.byte) + ": expected valid JSON";
        return std::nullopt;
    }
    try {
        return readClip(doc, name);
    } catch (const ClipError& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
}

Vec3 Clip::sample(const std::vector<ClipKey>& keys, float time, Vec3 fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ClipKey& k) { return t < k.time; });
    const ClipKey& b = *next;
    const ClipKey& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0 ? lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

}  // namespace platform::anim
