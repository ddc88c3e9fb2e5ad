#include "platform/qt_desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>

#include "platform/message_box.h"
#include "platform/pacer.h"

namespace tabulon {
namespace {

// Qt's labels break lines at LF only and paint a CR as a blank.
QString WithLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QMessageBox::Icon BoxIcon(Desktop::Icon icon) {
    return icon == Desktop::Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}

}  // namespace

QtDesktop::QtDesktop(QWidget* owner) : owner_(owner) {}

void QtDesktop::SetOwner(QWidget* owner) { owner_ = owner; }

void QtDesktop::SetApplicationTitle(const QString& title) { applicationTitle_ = title; }

QString QtDesktop::BoxTitle(const QString& title) const {
    return title.isEmpty() ? applicationTitle_ : title;
}

void QtDesktop::ShowMessage(const QString& text, const QString& title, Icon icon) {
    MessageBox box(BoxIcon(icon), BoxTitle(title), WithLineFeeds(text), QMessageBox::Ok, owner_);
    box.exec();
}

bool QtDesktop::AskYesNo(const QString& text, const QString& title, Icon icon) {
    MessageBox box(BoxIcon(icon), BoxTitle(title), WithLineFeeds(text),
                   QMessageBox::Yes | QMessageBox::No, owner_);
    return box.exec() == QMessageBox::Yes;
}

QString QtDesktop::AskText(const QString& prompt, const QString& title, const QString& initial) {
    QInputDialog box(owner_);
    box.setWindowTitle(BoxTitle(title));
    box.setLabelText(WithLineFeeds(prompt));
    box.setTextValue(initial);
    // The prompt's label is the box's only one.
    box.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->setTextFormat(Qt::PlainText);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

Desktop::OpenFilesResult QtDesktop::ChooseFiles(const OpenFilesRequest& request) {
    // Qt shows a filter's text up to its last group of patterns when details are hidden, so
    // each caption is shown as written while the patterns it is given do the matching.
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        filters.append(QStringLiteral("%1 (%2)").arg(filter.caption, filter.patterns));
    }
    OpenFilesResult result;
    QString selected = filters.value(0);
    result.paths = QFileDialog::getOpenFileNames(owner_, request.title, QString(),
                                                 filters.join(QStringLiteral(";;")), &selected,
                                                 QFileDialog::HideNameFilterDetails);
    for (QString& path : result.paths) {
        path = QDir::toNativeSeparators(path);
    }
    if (request.maxResultCharacters > 0 &&
        OpenFilesResultLength(result.paths) > request.maxResultCharacters) {
        result.paths.clear();
        result.tooMany = true;
    }
    return result;
}

QString QtDesktop::ChooseFolder(const QString& prompt, const QString& initialFolder) {
    const QString start = QDir(initialFolder).exists() ? initialFolder : QString();
    return QDir::toNativeSeparators(
        QFileDialog::getExistingDirectory(owner_, prompt, start, QFileDialog::ShowDirsOnly));
}

bool QtDesktop::OpenWithDefaultHandler(const QUrl& target) {
    return QDesktopServices::openUrl(target);
}

void QtDesktop::Yield() {
    QCoreApplication::processEvents();
    lastYield_ = std::chrono::steady_clock::now();
}

bool QtDesktop::YieldDue() {
    // The pace long work yields at, about a screen refresh: no one sees a difference.
    return std::chrono::steady_clock::now() - lastYield_ >= YieldInterval();
}

std::chrono::milliseconds QtDesktop::YieldInterval() { return YieldFunction::kDefaultInterval; }

double QtDesktop::RandomFraction() { return QRandomGenerator::global()->generateDouble(); }

}  // namespace tabulon
