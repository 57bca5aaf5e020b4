/*
 * Works out where the album database lies from a string in an application's property-list
 * preferences. The configuration folder and the application id give the plist's path; the file is
 * read whole, parsed with libplist and searched for the key in its top-level dictionary. A leading
 * tilde in the string found is expanded and the database file name appended before the result goes
 * to the caller's buffer.
 */
#include "iphotoreader/RZIphotoResourceConfig.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A preference file is a few kilobytes; anything near this is not one.
constexpr long kMaxPreferenceFileSize = 16L * 1024 * 1024;

std::string configHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored by the base-directory rules.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        return {};
    return std::string(home) + "/.config";
}

bool readSmallFile(const std::string& path, std::vector<char>& bytes)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    // ftell reports failure as -1, so this test rejects that along with empty files, and the upper
    // limit keeps the later cast to uint32_t lossless.
    if (size <= 0 || size > kMaxPreferenceFileSize || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace

bool copyAppPreferenceString(const char* applicationId, const char* key, std::string& value)
{
    if (!applicationId || !key)
        return false;
    const std::string dir = configHome();
    if (dir.empty())
        return false;
    std::vector<char> bytes;
    if (!readSmallFile(dir + "/" + applicationId + ".plist", bytes))
        return false;

    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return false;
    // Frees the whole tree on every return below; the text pointer belongs to that tree, so it is
    // copied into value before the function ends.
    std::unique_ptr<void, void (*)(plist_t)> owner(root, &plist_free);
    if (plist_get_node_type(root) != PLIST_DICT)
        return false;
    plist_t item = plist_dict_get_item(root, key);
    if (!item || plist_get_node_type(item) != PLIST_STRING)
        return false;
    const char* text = plist_get_string_ptr(item, nullptr);
    if (!text)
        return false;
    value = text;
    return true;
}

bool getIphotoResourceConfigFilePath(char* buffer, size_t bufferSize)
{
    if (!buffer)
        return false;
    std::string value;
    if (!copyAppPreferenceString("com.apple.iPhoto", "LibraryPath", value))
        return false;

    std::string path;
    if (!value.empty() && value[0] == '~') {
        // Only the tilde itself is replaced: "~user/..." is not looked up.
        const char* home = std::getenv("HOME");
        if (!home)
            return false;
        // With HOME set to "/home/u", "~/Pictures/Lib" becomes "/home/u/Pictures/Lib".
        path = std::string(home) + value.substr(1);
    } else {
        path = value;
    }
    path += "/AlbumData.xml";

    // The extra one is for the terminator: a path of 255 characters needs a buffer of 256. A path
    // that does not fit is refused, not cut short, and the buffer stays untouched.
    if (path.size() + 1 > bufferSize)
        return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}
