// The real main window, offscreen, over a program folder, a home folder and a settings file in a
// temporary folder; the scripted Desktop answers its boxes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "support/qt_printers.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"

namespace tabulon::test {

class Form1Test : public ::testing::Test {
protected:
    Form1Test();
    ~Form1Test() override;

    // The window as designed, before start-up.
    Form1& Build();
    // Start-up, then the window is shown.
    Form1& Start();

    template <class Control>
    Control& Get(const char* name) const {
        auto* control = form_->objectName() == QLatin1String(name)
                            ? qobject_cast<Control*>(form_.get())
                            : form_->findChild<Control*>(QLatin1String(name));
        if (control == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *control;
    }
    FileListView& List() const { return Get<FileListView>("ListView1"); }
    void Click(const char* name);
    // The stored text, or "(absent)".
    QString Stored(const char* key) const;
    QStringList Listed() const;
    // A file in `folder` (created as needed below the temporary folder) with `bytes`.
    std::string MakeFile(const std::string& folder, const std::string& name,
                         std::string_view bytes);
    std::string MakeFolder(const std::string& folder);
    void ListFiles(std::initializer_list<std::string> paths);
    void SetOutputFolder(const std::string& path);
    // The error report text for a step of a handler of the window.
    static QString Report(const char* handler, int label, const char* description);

    TemporaryFolder folder_;
    const std::string program_ = folder_ / "program";
    const std::string home_ = folder_ / "home";
    std::unique_ptr<SettingsStore> settings_;
    ScriptedDesktop desktop_;
    QString webAddress_;
    std::unique_ptr<Form1> form_;

private:
    QByteArray savedHome_;
    QByteArray savedConfigHome_;
};

}  // namespace tabulon::test
