#pragma once
// A fresh temporary folder (TempFolder) as the current folder for the object's
// lifetime, for tests of code that reads and writes its files in the current
// folder (the settings file, the help text). The previous current folder is
// restored and the temporary one removed when the object goes.

#include "TempFolder.h"

#include <QDir>
#include <QString>

namespace siloma::test {

class InTemporaryFolder {
public:
    InTemporaryFolder()
        : previous_(QDir::currentPath()), entered_(QDir::setCurrent(QString::fromStdString(folder_.path())))
    {
    }
    InTemporaryFolder(const InTemporaryFolder&) = delete;
    InTemporaryFolder& operator=(const InTemporaryFolder&) = delete;
    ~InTemporaryFolder() { QDir::setCurrent(previous_); }

    // Whether the folder is the current one: assert it before use.
    bool entered() const { return entered_; }

    QString path() const { return QString::fromStdString(folder_.path()); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

private:
    TempFolder folder_; // made first, removed last
    QString previous_;
    bool entered_;
};

} // namespace siloma::test
