/*
 * Builds the window under test against a private home folder that holds a Desktop folder and a
 * program folder with two sample CSV files, so settings and desktop lookups never touch the user's
 * own. The constructor points HOME and XDG_CONFIG_HOME at that home, and the destructor destroys
 * the form before restoring them. A test calls Build, or Start to also load and show the form,
 * before using the helpers that click buttons, read stored settings, fill the list or produce the
 * exact text an error report must have.
 */
#include "form1_fixture.h"

#include <sys/stat.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "platform/error_report.h"

namespace tabulon::test {

// Both variables are read before anything is changed so the destructor can put them back; a null
// savedConfigHome_ tells an unset XDG_CONFIG_HOME apart from an empty one.
Form1Test::Form1Test() : savedHome_(qgetenv("HOME")), savedConfigHome_(qgetenv("XDG_CONFIG_HOME")) {
    MakeFolder(test::Below(home_, "Desktop"));
    MakeFile(test::Below(program_, "Samples"), "grid.csv", "a,b,c\n1,2,3\n");
    MakeFile(test::Below(program_, "Samples"), "ragged.csv", "a,b\n1\n2,3,4\n");
    // The Desktop folder is found below HOME, never in the user's own.
    qputenv("HOME", QByteArray::fromStdString(home_));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_ + "/.config"));
    settings_ = std::make_unique<SettingsStore>(QString::fromStdString(folder_ / "settings.ini"));
}

Form1Test::~Form1Test() {
    // The form is destroyed first, while HOME and XDG_CONFIG_HOME still point at the test's
    // folders.
    form_.reset();
    qputenv("HOME", savedHome_);
    if (savedConfigHome_.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    }
}

Form1& Form1Test::Build() {
    form_ = std::make_unique<Form1>(
        Form1::Services{desktop_, *settings_, QString::fromStdString(program_), webAddress_});
    return *form_;
}

Form1& Form1Test::Start() {
    Build();
    form_->Form_Load();
    form_->show();
    return *form_;
}

void Form1Test::Click(const char* name) {
    QTest::mouseClick(&Get<QPushButton>(name), Qt::LeftButton);
}

QString Form1Test::Stored(const char* key) const {
    return settings_->ReadSetting(QLatin1String(key), QStringLiteral("(absent)"));
}

QStringList Form1Test::Listed() const {
    QStringList texts;
    // List positions run from 1 to Count, so the loop is inclusive at the top.
    for (int position = 1; position <= List().Count(); ++position) {
        texts.append(List().ItemText(position));
    }
    return texts;
}

std::string Form1Test::MakeFile(const std::string& folder, const std::string& name,
                                std::string_view bytes) {
    MakeFolder(folder);
    std::string path = test::Below(folder, "") + name;
    WriteBytes(path, bytes);
    return path;
}

std::string Form1Test::MakeFolder(const std::string& folder) {
    std::filesystem::create_directories(test::FileSystemPath(folder));
    return folder;
}

void Form1Test::ListFiles(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        List().Append(QString::fromStdString(path));
    }
}

void Form1Test::SetOutputFolder(const std::string& path) {
    Get<QLineEdit>("Text1").setText(QString::fromStdString(path));
}

// Gives the whole expected report text for a handler, label and description, so a test compares
// the complete message.
QString Form1Test::Report(const char* handler, int label, const char* description) {
    return ErrorReportText(
        QStringLiteral("in Gridwend2021/08/31.Form1.%1 ").arg(QLatin1String(handler)), label,
        QString::fromUtf8(description), SupportAddress());
}

}  // namespace tabulon::test
