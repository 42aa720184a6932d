// The house rules of the source tree, read from its include lines:
//   - game code and public platform headers (outside detail/) reach no library header, not even
//     through a header they include; only platform .cpp files and detail/ headers do;
//   - the platform includes no game header;
//   - no folder includes a folder that includes it back, directly or round a longer loop;
//   - platform/app assembles and runs the engine: only src/main.cpp includes it;
//   - a detail/ header is its folder's own: only that folder and platform/app include it;
//   - the platform's floors go one way: a folder includes nothing from a higher floor.
// A folder is the first two parts of a path under src/ (platform/scene, game/player); deeper
// folders belong to it (platform/render/detail is platform/render). src/main.cpp and the files
// directly in src/game assemble the game: they are the folder "game", which no game folder
// includes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// One include line as written: the text between the delimiters, which pair they were, and the line
// number counted from 1. Telling a project header from a library one takes both target and angled.
struct Include {
    std::string target;
    bool angled = false;
    int line = 0;
};

// Source files by their path under src/ ("platform/scene/scene.h").
using Tree = std::map<std::string, std::vector<Include>>;

// Returns a view into s, so the text behind s must outlive it. The carriage return is cut at the
// end alone, which makes files with Windows line endings read like the others.
std::string_view trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// `#include <x>` or `#include "x"`, spaces allowed after '#'; anything else is no include.
bool parseInclude(std::string_view line, Include& out) {
    line = trimmed(line);
    if (line.empty() || line.front() != '#') return false;
    line = trimmed(line.substr(1));
    constexpr std::string_view kWord = "include";
    if (line.substr(0, kWord.size()) != kWord) return false;
    line = trimmed(line.substr(kWord.size()));
    if (line.size() < 2 || (line.front() != '<' && line.front() != '"')) return false;
    char close = line.front() == '<' ? '>' : '"';
    // The search starts after the opener because a quote closes with the character it opened with.
    // For <SDL.h> the closer is at 6, so the five characters from 1 make the target SDL.h; text
    // after the closer is ignored.
    size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return false;
    out.target = std::string(line.substr(1, end - 1));
    out.angled = close == '>';
    return true;
}

bool isSource(const fs::path& p) {
    std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Reads the lines as text and evaluates no conditions, so an include inside an #if branch counts
// whichever way the condition would go. The map's sorted keys also fix the order in which the
// checks report, and the planted cases depend on it.
Tree readTree(const fs::path& src) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        // Looking the path up creates its entry even for a file without includes, so presence in
        // the tree means the file was found. generic_string writes forward slashes on any
        // platform, as the prefix tests below expect.
        std::vector<Include>& includes = tree[fs::relative(entry.path(), src).generic_string()];
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            Include inc;
            if (parseInclude(line, inc)) {
                inc.line = n;
                includes.push_back(inc);
            }
        }
    }
    return tree;
}

// The angled names that do not count as a library. A name left out is reported, as <unistd.h> is
// in a planted case, so a newly used standard header has to be listed here.
const std::set<std::string, std::less<>>& standardHeaders() {
    static const std::set<std::string, std::less<>> headers = {
        // C++
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
        "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
        "exception", "execution", "expected", "filesystem", "flat_map", "flat_set", "format",
        "forward_list", "fstream", "functional", "future", "generator", "initializer_list",
        "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "latch", "limits", "list",
        "locale", "map", "mdspan", "memory", "memory_resource", "mutex", "new", "numbers",
        "numeric", "optional", "ostream", "print", "queue", "random", "ranges", "ratio", "regex",
        "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
        "spanstream", "sstream", "stack", "stacktrace", "stdexcept", "stdfloat", "stop_token",
        "streambuf", "string", "string_view", "strstream", "syncstream", "system_error",
        "text_encoding", "thread", "tuple", "type_traits", "typeindex", "typeinfo",
        "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version",
        // C, the C++ way
        "cassert", "ccomplex", "cctype", "cerrno", "cfenv", "cfloat", "cinttypes", "ciso646",
        "climits", "clocale", "cmath", "csetjmp", "csignal", "cstdalign", "cstdarg", "cstdbool",
        "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctgmath", "ctime", "cuchar",
        "cwchar", "cwctype",
        // C, the C way
        "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h",
        "iso646.h", "limits.h", "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h",
        "stdarg.h", "stdatomic.h", "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h",
        "string.h", "tgmath.h", "time.h", "uchar.h", "wchar.h", "wctype.h",
    };
    return headers;
}

// Needs both the quotes and a path from src/. A project header in angle brackets, or quoted by its
// bare file name, falls through to isLibraryHeader and is treated as foreign.
bool isProjectHeader(const Include& inc) {
    return !inc.angled && (inc.target.starts_with("platform/") || inc.target.starts_with("game/"));
}

// Neither the standard library nor ours: SDL, GL, Bullet, Detour, OpenAL, SQLite, JSON, ...
bool isLibraryHeader(const Include& inc) {
    if (isProjectHeader(inc)) return false;
    // The list is consulted for angled names only, so even a quoted standard name such as "vector"
    // counts as a library.
    return !inc.angled || !standardHeaders().count(inc.target);
}

// Splits at slashes and yields at least one part, even for an empty path, so callers may read
// parts[0] unchecked. "platform/scene/scene.h" becomes platform, scene and scene.h.
std::vector<std::string> partsOf(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Game code, and platform headers that game code may include.
bool mustStayLibraryFree(const std::string& file) {
    std::vector<std::string> parts = partsOf(file);
    if (parts[0] == "game" || file == "main.cpp") return true;
    if (parts[0] != "platform" || !file.ends_with(".h")) return false;
    // The file name is left out of the search, so it takes a folder called detail to exempt a
    // platform header. Reaching end() - 1 means none was found: platform/render/detail/gl.h gives
    // false, platform/render/window.h gives true.
    return std::find(parts.begin(), parts.end() - 1, "detail") == parts.end() - 1;
}

// Names the folder that the cycle, floor and detail checks compare. Two parts or fewer mean a file
// directly under its top folder: game/game_components.h gives game, and main.cpp is put there as
// well, while platform/render/detail/gl.h gives platform/render.
std::string folderOf(const std::string& path) {
    std::vector<std::string> parts = partsOf(path);
    if (parts.size() <= 2) return parts[0] == "main.cpp" ? "game" : parts[0];
    return parts[0] + "/" + parts[1];
}

std::string quoted(const Include& inc) {
    return inc.angled ? "<" + inc.target + ">" : "\"" + inc.target + "\"";
}

std::string where(const std::string& file, const Include& inc) {
    return "src/" + file + ":" + std::to_string(inc.line);
}

// The first library header reachable from `file` through headers that are not checked
// themselves, as "<x> (src/f:3)".
std::string libraryBehind(const Tree& tree, const std::string& file, std::set<std::string>& seen) {
    // The seen set stops headers that include each other from recursing forever, and saves a
    // second walk through one already searched without result.
    if (!seen.insert(file).second) return {};
    auto it = tree.find(file);
    if (it == tree.end()) return {};
    for (const Include& inc : it->second) {
        if (isLibraryHeader(inc)) return quoted(inc) + " (" + where(file, inc) + ")";
        if (isProjectHeader(inc) && !mustStayLibraryFree(inc.target))
            if (std::string found = libraryBehind(tree, inc.target, seen); !found.empty()) return found;
    }
    return {};
}

// Reports two kinds of leak in the files under the library-free rule: a library header named
// directly, and one reached through exempt headers such as those in detail/.
std::vector<std::string> libraryLeaks(const Tree& tree) {
    std::vector<std::string> out;
    for (const auto& [file, includes] : tree) {
        if (!mustStayLibraryFree(file)) continue;
        for (const Include& inc : includes) {
            if (isLibraryHeader(inc)) {
                out.push_back(where(file, inc) + ": includes " + quoted(inc) + ", a library header");
            } else if (isProjectHeader(inc) && !mustStayLibraryFree(inc.target)) {
                // A checked header answers for itself; a detail/ header is followed.
                std::set<std::string> seen;
                // seen starts empty for each include line, so two lines that reach the same
                // library header are both reported.
                if (std::string found = libraryBehind(tree, inc.target, seen); !found.empty())
                    out.push_back(where(file, inc) + ": includes " + quoted(inc) + ", which brings in " + found);
            }
        }
    }
    return out;
}

std::vector<std::string> gameHeadersInPlatform(const Tree& tree) {
    std::vector<std::string> out;
    for (const auto& [file, includes] : tree) {
        if (!file.starts_with("platform/")) continue;
        for (const Include& inc : includes)
            if (isProjectHeader(inc) && inc.target.starts_with("game/"))
                out.push_back(where(file, inc) + ": includes " + quoted(inc) + ", a game header");
    }
    return out;
}

// The closing slash matters: without it a folder such as platform/apple would match too.
bool inProgramLayer(const std::string& path) {
    return path.starts_with("platform/app/");
}

std::vector<std::string> programLayerIncludes(const Tree& tree) {
    std::vector<std::string> out;
    for (const auto& [file, includes] : tree) {
        // The layer's own files may include one another; from outside, main.cpp alone is exempt.
        // Other files of the folder "game", such as game/game_components.cpp, are not, although
        // folderOf puts them beside main.cpp.
        if (file == "main.cpp" || inProgramLayer(file)) continue;
        for (const Include& inc : includes)
            if (isProjectHeader(inc) && inProgramLayer(inc.target))
                out.push_back(
                    where(file, inc) + ": includes " + quoted(inc) +
                    ", which only src/main.cpp may include (platform/app assembles the engine)");
    }
    return out;
}

// detail has to be the third part or deeper, so the shortest match has four parts, as in
// platform/time/detail/current.h. The size test also keeps begin() + 2 inside the vector.
bool isDetailHeader(const std::string& path) {
    std::vector<std::string> parts = partsOf(path);
    return parts.size() > 3 &&
           std::find(parts.begin() + 2, parts.end() - 1, "detail") != parts.end() - 1;
}

std::vector<std::string> foreignDetailIncludes(const Tree& tree) {
    std::vector<std::string> out;
    for (const auto& [file, includes] : tree) {
        const std::string from = folderOf(file);
        for (const Include& inc : includes) {
            if (!isProjectHeader(inc) || !isDetailHeader(inc.target)) continue;
            const std::string owner = folderOf(inc.target);
            if (from == owner || from == "platform/app") continue;
            out.push_back(where(file, inc) + ": includes " + quoted(inc) +
                          ", a detail/ header of " + owner + ", which only " + owner +
                          " and platform/app may include");
        }
    }
    return out;
}

// The platform's floors, bottom first. A folder may include its own floor and those below.
struct Floor {
    const char* name;
    std::vector<std::string> folders;
};

// The position in this list is the height of a floor, so the order of the rows is the rule itself.
// A new platform folder needs a place here before an include between it and another platform
// folder can pass.
const std::vector<Floor>& platformFloors() {
    static const std::vector<Floor> floors = {
        {"core", {"platform/core"}},
        // with maths and random numbers beside them, as the README draws them
        {"scene and time", {"platform/scene", "platform/time", "platform/math", "platform/random"}},
        {"subsystems",
         {"platform/physics", "platform/nav", "platform/anim", "platform/audio", "platform/input",
          "platform/store", "platform/render"}},
        {"ui and gui", {"platform/ui", "platform/gui"}},
        {"services", {"platform/services"}},
        {"app", {"platform/app"}},
    };
    return floors;
}

// The index of the folder's floor, or -1 when the table has none for it.
int floorOf(const std::string& folder) {
    const std::vector<Floor>& floors = platformFloors();
    for (size_t i = 0; i < floors.size(); ++i)
        if (std::find(floors[i].folders.begin(), floors[i].folders.end(), folder) !=
            floors[i].folders.end())
            return int(i);
    return -1;
}

std::vector<std::string> floorBreaches(const Tree& tree) {
    std::vector<std::string> out;
    for (const auto& [file, includes] : tree) {
        if (!file.starts_with("platform/")) continue;
        const std::string from = folderOf(file);
        for (const Include& inc : includes) {
            if (!isProjectHeader(inc) || !inc.target.starts_with("platform/")) continue;
            const std::string to = folderOf(inc.target);
            // Includes within a folder leave before the lookup, so they pass even for a folder the
            // table lacks.
            if (to == from) continue;
            // low is the includer's floor and high the included folder's, whatever their order
            // turns out to be. Core including scene gives 0 and 1, a breach; nav including time
            // gives 2 and 1, and nav including physics 2 and 2, both allowed.
            const int low = floorOf(from), high = floorOf(to);
            if (low < 0 || high < 0) {
                out.push_back(where(file, inc) + ": includes " + quoted(inc) + ", and " +
                              (low < 0 ? from : to) + " stands on no floor of the table");
            } else if (low < high) {
                out.push_back(where(file, inc) + ": includes " + quoted(inc) + ", from the " +
                              platformFloors()[low].name + " floor up to the " +
                              platformFloors()[high].name + " floor");
            }
        }
    }
    return out;
}

// Folders as nodes, the include lines between them as edges. path searches along the edges, and
// folderCycles quotes the lines stored on a link when it reports that link.
struct FolderGraph {
    // edges[a][b]: the include lines by which folder a includes folder b
    std::map<std::string, std::map<std::string, std::vector<std::string>>> edges;

    explicit FolderGraph(const Tree& tree) {
        for (const auto& [file, includes] : tree) {
            std::string from = folderOf(file);
            for (const Include& inc : includes) {
                if (!isProjectHeader(inc)) continue;
                // The folder comes from the path as written, so an edge forms even when the
                // included file is not in the tree, as in several planted cases.
                std::string to = folderOf(inc.target);
                // Includes inside one folder make no edge; with one, path would find the folder
                // from itself and report it as a loop.
                if (to != from) edges[from][to].push_back(where(file, inc) + " includes " + quoted(inc));
            }
        }
    }

    // The shortest chain of folders from `from` to `to`, both included; empty when none.
    std::vector<std::string> path(const std::string& from, const std::string& to) const {
        // Serves as both the visited set and the trail back. The start has an empty predecessor,
        // which ends the walk when the chain is rebuilt.
        std::map<std::string, std::string> cameFrom{{from, ""}};
        std::queue<std::string> next;
        next.push(from);
        while (!next.empty()) {
            std::string at = next.front();
            next.pop();
            // Folders leave the queue in order of distance from the start, so when the goal comes
            // up its chain is a shortest one. If both names are equal the chain is that one
            // folder.
            if (at == to) {
                std::vector<std::string> chain;
                for (std::string x = to; !x.empty(); x = cameFrom[x]) chain.insert(chain.begin(), x);
                return chain;
            }
            auto it = edges.find(at);
            if (it == edges.end()) continue;
            // emplace fails for a folder already reached, which keeps its first and shortest
            // predecessor and stops loops from queueing it again.
            for (const auto& [b, _] : it->second)
                if (cameFrom.emplace(b, at).second) next.push(b);
        }
        return {};
    }
};

// Every include from one folder into another that leads back to it, with the way back.
std::vector<std::string> folderCycles(const Tree& tree) {
    // Takes the links one by one and asks whether the target leads back. A loop of three folders
    // therefore yields three entries, as the planted loop of gui, render and ui shows.
    FolderGraph graph(tree);
    std::vector<std::string> out;
    for (const auto& [a, targets] : graph.edges) {
        for (const auto& [b, lines] : targets) {
            // The way back starts at b and ends at a, so appending it to a writes out the whole
            // loop: for gui including render it is render, ui, gui.
            std::vector<std::string> back = graph.path(b, a);
            // A game subfolder including the top is reported even without a way back, because the
            // top is there to include the subfolders. If there is a way back, the loop is printed
            // instead of the note about the top.
            bool intoTheTop = b == "game" && a.starts_with("game/");
            if (back.empty() && !intoTheTop) continue;
            std::string text = a;
            for (const std::string& f : back) text += " -> " + f;
            if (back.empty()) text += " -> game, the top that assembles the game";
            text += ":";
            for (const std::string& l : lines) text += "\n    " + l;
            out.push_back(text);
        }
    }
    return out;
}

// The tests on the real tree print this text and the planted ones compare it, which checks number,
// order and wording of the messages at once.
std::string listed(const std::vector<std::string>& violations) {
    std::string out;
    for (const std::string& v : violations) out += v + "\n";
    return out;
}

// Read on first use and then shared by the tests in this process. VELMOR_SOURCE_DIR has to be
// defined as the folder that holds src/.
const Tree& sourceTree() {
    static const Tree tree = readTree(fs::path(VELMOR_SOURCE_DIR) / "src");
    return tree;
}

// The other tests on the real tree would pass on an empty one, as there would be nothing to
// report. This one asks for two known files and a known include line, so moving or renaming them
// means updating it.
TEST(IncludeRules, TheWholeSourceTreeIsRead) {
    const Tree& tree = sourceTree();
    ASSERT_TRUE(tree.count("main.cpp")) << "no src/main.cpp under " << VELMOR_SOURCE_DIR;
    // ASSERT rather than EXPECT: at() on the next line would throw if the file were not there.
    ASSERT_TRUE(tree.count("platform/physics/detail/world_impl.h"));
    const auto& includes = tree.at("platform/physics/detail/world_impl.h");
    EXPECT_TRUE(std::any_of(includes.begin(), includes.end(),
                            [](const Include& i) { return i.target == "btBulletDynamicsCommon.h" && i.angled; }))
        << "the reader misses include lines";
}

TEST(IncludeRules, GameCodeAndPublicPlatformHeadersReachNoLibraryHeader) {
    std::vector<std::string> v = libraryLeaks(sourceTree());
    EXPECT_TRUE(v.empty()) << v.size() << " include(s) bring a library header where only platform "
                           << "sources and detail/ headers may have one:\n" << listed(v);
}

TEST(IncludeRules, PlatformIncludesNoGameHeader) {
    std::vector<std::string> v = gameHeadersInPlatform(sourceTree());
    EXPECT_TRUE(v.empty()) << v.size() << " platform include(s) of game headers:\n" << listed(v);
}

TEST(IncludeRules, NoFolderIncludesAFolderThatIncludesItBack) {
    std::vector<std::string> v = folderCycles(sourceTree());
    EXPECT_TRUE(v.empty()) << v.size() << " folder include(s) that come back round:\n" << listed(v);
}

TEST(IncludeRules, OnlyTheProgramIncludesThePlatformsProgramLayer) {
    std::vector<std::string> v = programLayerIncludes(sourceTree());
    EXPECT_TRUE(v.empty()) << v.size() << " include(s) of platform/app outside src/main.cpp:\n"
                           << listed(v);
}

TEST(IncludeRules, DetailHeadersStayInTheirFolder) {
    std::vector<std::string> v = foreignDetailIncludes(sourceTree());
    EXPECT_TRUE(v.empty()) << v.size() << " include(s) of another folder's detail/ header:\n"
                           << listed(v);
}

// A platform folder that the table lacks fails here too, once it includes or is included by
// another platform folder.
TEST(IncludeRules, PlatformFloorsGoOneWay) {
    std::vector<std::string> v = floorBreaches(sourceTree());
    EXPECT_TRUE(v.empty()) << v.size() << " include(s) of a higher floor:\n" << listed(v);
}

// The checks on small planted trees, so that a check that finds nothing means something.
struct PlantedCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // path under src, text
    // Expected messages in full, in the order the checks report them. The cases are initialised by
    // position, so a list added anywhere but at the end would shift them.
    std::vector<std::string> libraryLeaks, gameHeaders, cycles;
    // The defaults let a case stop early; one that expects a floor breach must still write empty
    // lists for those before it.
    std::vector<std::string> programLayer = {}, foreignDetail = {}, floors = {};
};

class PlantedTree : public ::testing::TestWithParam<PlantedCase> {};

// Writes the planted files to a temporary folder, reads them back through readTree and runs all
// six checks on the result. A case thus also proves that the checks it expects nothing from stay
// silent.
TEST_P(PlantedTree, ChecksFindWhatWasPlanted) {
    const PlantedCase& c = GetParam();
    testing_support::TempFolder dir;
    for (const auto& [path, text] : c.files) {
        fs::path file = dir.path() / "src" / path;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before readTree opens the file.
        std::ofstream(file) << text;
    }
    Tree tree = readTree(dir.path() / "src");
    auto shown = [&](std::vector<std::string> v) {
        std::string out = listed(v);
        // Cuts out the temporary folder's path wherever it turns up, as it is not known when the
        // expected texts are written.
        for (size_t p; (p = out.find(dir.path().string())) != std::string::npos;) out.erase(p, dir.path().string().size());
        return out;
    };
    EXPECT_EQ(shown(libraryLeaks(tree)), listed(c.libraryLeaks));
    EXPECT_EQ(shown(gameHeadersInPlatform(tree)), listed(c.gameHeaders));
    EXPECT_EQ(shown(folderCycles(tree)), listed(c.cycles));
    EXPECT_EQ(shown(programLayerIncludes(tree)), listed(c.programLayer));
    EXPECT_EQ(shown(foreignDetailIncludes(tree)), listed(c.foreignDetail));
    EXPECT_EQ(shown(floorBreaches(tree)), listed(c.floors));
}

// Expected messages follow the sorted paths, not the order of planting: game/ comes before
// main.cpp and that before platform/. Headers that are merely included need not be planted, except
// where a check has to look inside them, as with the detail/ chain under platform/nav.
const PlantedCase kPlanted[] = {
    {"LibrariesInPlatformSourcesAndDetailHeadersAreFine",
     {{"platform/render/window.cpp", "#include <SDL.h>\n#include \"platform/render/detail/gl.h\"\n"},
      {"platform/render/detail/gl.h", "#include <epoxy/gl.h>\n#include <vector>\n"},
      {"platform/render/window.h", "#include <string>\n#include <cstdint>\n#include <stdint.h>\n"},
      {"game/player/fire.cpp", "#include \"platform/render/window.h\"\n#  include <memory>\n"}},
     {},
     {},
     {}},
    {"LibraryHeaderInGameCodeOrAPublicHeaderDirectlyOrThroughDetail",
     {{"game/player/fire.cpp", "// fire\n#include <SDL.h>\n"},
      {"platform/nav/nav_settings.h", "#include \"platform/nav/detail/baker.h\"\n"},
      {"platform/nav/detail/baker.h", "#include <vector>\n#include \"platform/nav/detail/deep.h\"\n"},
      {"platform/nav/detail/deep.h", "#include <Recast.h>\n"},
      {"platform/physics/body.h", "  #  include <unistd.h>\n#include \"btBulletDynamicsCommon.h\"\n"},
      {"main.cpp", "#include <toml++/toml.h>\n"}},
     {"src/game/player/fire.cpp:2: includes <SDL.h>, a library header",
      "src/main.cpp:1: includes <toml++/toml.h>, a library header",
      "src/platform/nav/nav_settings.h:1: includes \"platform/nav/detail/baker.h\", which brings in "
      "<Recast.h> (src/platform/nav/detail/deep.h:1)",
      "src/platform/physics/body.h:1: includes <unistd.h>, a library header",
      "src/platform/physics/body.h:2: includes \"btBulletDynamicsCommon.h\", a library header"},
     {},
     {}},
    {"PlatformIncludingTheGame",
     {{"platform/app/program.cpp", "#include \"game/game_components.h\"\n"},
      {"game/game_components.h", "\n"}},
     {},
     {"src/platform/app/program.cpp:1: includes \"game/game_components.h\", a game header"},
     {}},
    {"TwoFoldersIncludingEachOtherAndALongerLoop",
     {{"platform/scene/scene.cpp", "#include \"platform/time/scheduler.h\"\n"},
      {"platform/time/scheduler.cpp", "#include \"platform/scene/object.h\"\n"},
      {"platform/render/detail/gl.cpp", "#include \"platform/ui/font.h\"\n"},
      {"platform/ui/font.cpp", "#include \"platform/gui/box.h\"\n"},
      {"platform/gui/box.cpp", "#include \"platform/render/screen.h\"\n#include \"platform/core/log.h\"\n"}},
     {},
     {},
     {"platform/gui -> platform/render -> platform/ui -> platform/gui:\n"
      "    src/platform/gui/box.cpp:1 includes \"platform/render/screen.h\"",
      "platform/render -> platform/ui -> platform/gui -> platform/render:\n"
      "    src/platform/render/detail/gl.cpp:1 includes \"platform/ui/font.h\"",
      "platform/scene -> platform/time -> platform/scene:\n"
      "    src/platform/scene/scene.cpp:1 includes \"platform/time/scheduler.h\"",
      "platform/time -> platform/scene -> platform/time:\n"
      "    src/platform/time/scheduler.cpp:1 includes \"platform/scene/object.h\"",
      "platform/ui -> platform/gui -> platform/render -> platform/ui:\n"
      "    src/platform/ui/font.cpp:1 includes \"platform/gui/box.h\""},
     {},
     {},
     {"src/platform/render/detail/gl.cpp:1: includes \"platform/ui/font.h\", from the subsystems floor "
      "up to the ui and gui floor"}},
    {"AGameFolderIncludingTheTop",
     {{"main.cpp", "#include \"game/game_components.h\"\n"},
      {"game/game_components.cpp", "#include \"game/flow/mission.h\"\n"},
      {"game/flow/mission.cpp", "#include \"game/base/keys.h\"\n"},
      {"game/world/enemy.cpp", "#include \"game/command_line_level.h\"\n"}},
     {},
     {},
     {"game/world -> game, the top that assembles the game:\n"
      "    src/game/world/enemy.cpp:1 includes \"game/command_line_level.h\""}},
    {"GameCodeIncludingTheProgramLayer",
     {{"main.cpp", "#include \"platform/app/program.h\"\n"},
      {"platform/app/program.cpp", "#include \"platform/app/engine.h\"\n"},
      {"game/autoplay/autoplay_campaign.h", "#pragma once\n#include \"platform/app/autoplay.h\"\n"},
      {"game/game_components.cpp", "#include \"platform/app/engine.h\"\n"}},
     {},
     {},
     {},
     {"src/game/autoplay/autoplay_campaign.h:2: includes \"platform/app/autoplay.h\", which only "
      "src/main.cpp may include (platform/app assembles the engine)",
      "src/game/game_components.cpp:1: includes \"platform/app/engine.h\", which only src/main.cpp "
      "may include (platform/app assembles the engine)"}},
    {"ADetailHeaderOfAnotherFolder",
     {{"platform/scene/scene.cpp", "// scene\n\n#include \"platform/time/detail/current.h\"\n"},
      {"platform/scene/scene_manager.cpp", "#include \"platform/scene/detail/scene_passes.h\"\n"},
      {"platform/nav/nav_module.cpp", "#include \"platform/scene/detail/scene_passes.h\"\n"},
      {"platform/app/engine.cpp", "#include \"platform/scene/detail/scene_passes.h\"\n"},
      {"game/flow/mission.cpp", "#include \"platform/physics/detail/world_impl.h\"\n"}},
     {},
     {},
     {},
     {},
     {"src/game/flow/mission.cpp:1: includes \"platform/physics/detail/world_impl.h\", a detail/ "
      "header of platform/physics, which only platform/physics and platform/app may include",
      "src/platform/nav/nav_module.cpp:1: includes \"platform/scene/detail/scene_passes.h\", a "
      "detail/ header of platform/scene, which only platform/scene and platform/app may include",
      "src/platform/scene/scene.cpp:3: includes \"platform/time/detail/current.h\", a detail/ header "
      "of platform/time, which only platform/time and platform/app may include"}},
    {"ALowerFloorIncludingAHigherOne",
     {{"platform/core/log.cpp", "#include \"platform/scene/object.h\"\n"},
      {"platform/time/clock.cpp", "#include <cmath>\n#include \"platform/physics/world.h\"\n"},
      {"platform/render/screen.cpp", "#include \"platform/ui/canvas.h\"\n"},
      {"platform/ui/canvas.cpp",
       "#include \"platform/input/pointer.h\"\n#include \"platform/services/ads.h\"\n"},
      {"platform/nav/nav_module.cpp",
       "#include \"platform/physics/world.h\"\n#include \"platform/time/clock.h\"\n"},
      {"platform/scene/object.cpp",
       "#include \"platform/time/clock.h\"\n#include \"platform/math/math.h\"\n"},
      {"platform/weather/rain.cpp", "#include \"platform/core/log.h\"\n"}},
     {},
     {},
     {},
     {},
     {},
     {"src/platform/core/log.cpp:1: includes \"platform/scene/object.h\", from the core floor up to "
      "the scene and time floor",
      "src/platform/render/screen.cpp:1: includes \"platform/ui/canvas.h\", from the subsystems "
      "floor up to the ui and gui floor",
      "src/platform/time/clock.cpp:2: includes \"platform/physics/world.h\", from the scene and time "
      "floor up to the subsystems floor",
      "src/platform/ui/canvas.cpp:2: includes \"platform/services/ads.h\", from the ui and gui floor "
      "up to the services floor",
      "src/platform/weather/rain.cpp:1: includes \"platform/core/log.h\", and platform/weather "
      "stands on no floor of the table"}},
};

// The case name ends the test name, so a filter can pick a single case, for example
// Cases/PlantedTree.ChecksFindWhatWasPlanted/PlatformIncludingTheGame.
INSTANTIATE_TEST_SUITE_P(Cases, PlantedTree, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
