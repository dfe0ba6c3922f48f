#pragma once
// A fresh temporary folder as the current folder for the object's lifetime, for
// tests of code that reads and writes its files in the current folder (the
// settings file, the help text). The previous current folder is restored and
// the temporary one removed when the object goes.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace siloma::test {

class InTemporaryFolder {
public:
    InTemporaryFolder() : previous_(QDir::currentPath())
    {
        entered_ = folder_.isValid() && QDir::setCurrent(folder_.path());
    }
    InTemporaryFolder(const InTemporaryFolder&) = delete;
    InTemporaryFolder& operator=(const InTemporaryFolder&) = delete;
    ~InTemporaryFolder() { QDir::setCurrent(previous_); }

    // Whether the folder was made and is the current one: assert it before use.
    bool entered() const { return entered_; }

    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir folder_;
    bool entered_ = false;
};

} // namespace siloma::test
