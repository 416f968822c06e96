// The scene list files: "ScenesList/<id>/index" (extension ".json") names the templates of
// one scene. A file is a JSON object; its members "GUI" (UI templates, below
// "ScenesList/<id>/gui/") and "GameNode" (scene templates, below
// "ScenesList/<id>/independent/") are objects whose "files" array holds the file names:
//
//   {"GUI": {"files": ["panel"]}, "GameNode": {"files": ["board", "stars"]}}
//
// Key names match exactly, case included; other members are ignored, whatever their
// shape. A file that has only one of the two keys keeps the other list of the file read
// before (empty before the first).
//
// Class-wide state only. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SceneDataTool {
public:
    SceneDataTool() = delete;

    struct CFGINFO_T {
        std::vector<std::string> GUI;
        std::vector<std::string> GameNode;
    };

    // The lists of the scene files read so far.
    static inline CFGINFO_T mInfo;
    // "ScenesList/" + id of the scene being switched to; empty at start.
    static inline std::string mScenePath;
    // That id; empty at start.
    static inline std::string mNameId;

    // Reads the scene list file `file` (+ ".json", through ABLoadText) into mInfo. False for
    // a missing or empty file, a document that is not a JSON object, and a "GUI" or
    // "GameNode" member that is not an object with a "files" array of texts; the last two
    // and a parse error are logged as "Bad scene json file {0} : {1}" and leave mInfo as
    // it was.
    static bool LoadCFG(std::string_view file);

    // Everything back to its state at start; for tests.
    static void Reset();
};
