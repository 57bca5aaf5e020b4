/*
 * Builds album databases and preference files as raw text for the reader tests and puts them on
 * disk. A small writer assembles the XML, the result goes into a fresh library folder, and that
 * folder's path can then go into the preference file. The preference lies in the folder named by
 * XDG_CONFIG_HOME, which has to be set before the preference functions run: with an empty value
 * the path would start at the root.
 */
#include "tests/iphotoreader/reader/AlbumDatabaseFixture.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace tessaly::test {

namespace {
// Keeps only the depth, not the open tags, so each open needs its close with the same tag.
class Writer {
public:
    explicit Writer(bool pretty)
        : m_pretty(pretty)
    {
    }
    void open(const char* tag)
    {
        line();
        m_out += "<" + std::string(tag) + ">";
        ++m_depth;
    }
    void close(const char* tag)
    {
        // Lowered before the line starts, so a closing tag is indented like its opening one.
        --m_depth;
        line();
        m_out += "</" + std::string(tag) + ">";
    }
    void leaf(const char* tag, const std::string& text)
    {
        line();
        m_out += "<" + std::string(tag) + ">" + text + "</" + std::string(tag) + ">";
    }
    std::string& out() { return m_out; }

private:
    void line()
    {
        if (m_pretty)
            m_out += "\n" + std::string(static_cast<size_t>(m_depth), '\t');
    }
    bool m_pretty;
    int m_depth = 0;
    std::string m_out;
};
} // namespace

QByteArray albumDatabase(const std::vector<FixturePhoto>& photos, const std::vector<FixtureAlbum>& albums,
                         bool pretty, const QByteArray& doctype)
{
    Writer w(pretty);
    // Assignment replaces the whole text, so it has to come before the first open.
    w.out() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype.toStdString();
    w.open("plist");
    w.open("dict");
    w.leaf("key", "Application Version");
    w.leaf("string", "4.0.3");
    w.leaf("key", "Master Image List");
    w.open("dict");
    for (const FixturePhoto& p : photos) {
        w.leaf("key", p.id);
        w.open("dict");
        w.leaf("key", "Caption");
        w.leaf("string", "caption " + p.id);
        if (p.path) {
            w.leaf("key", "ImagePath");
            w.leaf("string", *p.path);
        }
        w.leaf("key", "MediaType");
        w.leaf("string", "Image");
        w.close("dict");
    }
    w.close("dict");
    w.leaf("key", "List of Albums");
    w.open("array");
    for (const FixtureAlbum& a : albums) {
        w.open("dict");
        w.leaf("key", "AlbumId");
        w.leaf("integer", "1");
        // An empty name still writes an entry, with empty text; only an absent one leaves it out.
        if (a.name) {
            w.leaf("key", "AlbumName");
            w.leaf("string", *a.name);
        }
        if (a.type) {
            w.leaf("key", "Album Type");
            w.leaf("string", *a.type);
        }
        if (a.keys) {
            w.leaf("key", "KeyList");
            w.open("array");
            for (const std::string& k : *a.keys)
                w.leaf("string", k);
            w.close("array");
        }
        w.close("dict");
    }
    w.close("array");
    w.close("dict");
    w.close("plist");
    w.out() += "\n";
    return QByteArray::fromStdString(w.out());
}

QString preferenceFilePath()
{
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + "/com.apple.iPhoto.plist";
}

void writePreferenceFile(const QByteArray& bytes)
{
    QDir().mkpath(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")));
    writeFile(preferenceFilePath(), bytes);
}

void writeLibraryPathPreference(const std::optional<std::string>& libraryPath)
{
    // No path means no file at all, not a file without the entry.
    if (!libraryPath) {
        QFile::remove(preferenceFilePath());
        return;
    }
    writePreferenceFile(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<plist version=\"1.0\">\n<dict>\n"
                                   "\t<key>LibraryPath</key>\n\t<string>")
                        + QByteArray::fromStdString(*libraryPath) + "</string>\n</dict>\n</plist>\n");
}

QString writeLibrary(const QString& name, const QByteArray& database)
{
    // The reader adds the name AlbumData.xml to the library path by itself, so the folder is what
    // callers put in the preference.
    const QString dir = freshDir(name);
    writeFile(dir + "/AlbumData.xml", database);
    return dir;
}

} // namespace tessaly::test
