// Carries the user's files of an earlier version over to the user's folders, once.
//
// Earlier versions kept the settings in config/config.ini and the photos and recordings in Photo/
// beside the executable. At the first start that finds no settings file in the user's folder:
// - an old settings file is copied there (the old one stays as it is);
// - an old photo folder that holds files, while the new photo folder is missing or empty, is added
//   to the library's folders as an imported folder. Its files are never moved or deleted.
#pragma once

namespace EarlierFiles {

struct CarryOver {
    bool bSettingsCopied = false;
    bool bPhotoFolderAdded = false;
};

// Runs before the settings file is created or completed.
CarryOver carryOver();

// The photo folder follows the user's pictures folder, which can move (~/Pictures becomes
// ~/Bilder when the desktop's language changes). When the photo folder of the last start is not
// the one in use now and still holds files, it joins the library's folders, so its photos stay
// listed; its files are never moved. Then the folder in use now is remembered. Returns true when
// a folder was added. Runs after the settings file is created or completed.
bool keepEarlierPhotoFolder();

}  // namespace EarlierFiles
