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

} // namespace tessaly::test
