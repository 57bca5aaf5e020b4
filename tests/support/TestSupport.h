#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tessaly::test {

// A folder that lives as long as the test process; removed at exit.
QString processScratchDir();
void removeProcessScratchDir();

// A fresh, empty folder under the process scratch folder.
QString freshDir(const QString& name);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs a program with an argument list; answers its exit code (-1 when it could
// not start) and fills stdout/stderr when asked.
int runProgram(const QString& program, const QStringList& args, QByteArray* out = nullptr,
               QByteArray* err = nullptr, const QByteArray& input = {});

// The text a menu item or button shows for `text`: "&&" as one '&', a lone
// '&' taken as the mnemonic mark and not shown.
QString shownMnemonicText(const QString& text);

// While it lives, no file of this process can grow beyond `bytes`: a write
// past that fails (with EFBIG, the signal it raises is ignored), whoever runs
// the test, the superuser included. Qt takes a write cut short for a whole
// one, so 0 (nothing can be written) is the limit that fails every write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 m_previous = 0;
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace tessaly::test
