// The farm save document. Only what the farm scene needs of it stands here yet; its fields,
// files and the quit save are filled with the farm save document.
//
// Main thread only.
#pragma once

class RiroriSave {
public:
    // The one document, made with its defaults on first request; filled with the farm save
    // document (which reads and makes it through the save-document base).
    static RiroriSave& GetInstance();
    // The quit save; filled with the farm save document.
    static void SaveOnQuit();
};
