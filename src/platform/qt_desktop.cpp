#include "platform/qt_desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRandomGenerator>

namespace tabulon {
namespace {

QString TitleOrApplicationTitle(const QString& title) {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

QMessageBox::Icon BoxIcon(Desktop::Icon icon) {
    return icon == Desktop::Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}

}  // namespace

QtDesktop::QtDesktop(QWidget* owner) : owner_(owner) {}

void QtDesktop::SetOwner(QWidget* owner) { owner_ = owner; }

void QtDesktop::ShowMessage(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(BoxIcon(icon), TitleOrApplicationTitle(title), text, QMessageBox::Ok, owner_);
    box.exec();
}

bool QtDesktop::AskYesNo(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(BoxIcon(icon), TitleOrApplicationTitle(title), text,
                    QMessageBox::Yes | QMessageBox::No, owner_);
    return box.exec() == QMessageBox::Yes;
}

QString QtDesktop::AskText(const QString& prompt, const QString& title, const QString& initial) {
    bool accepted = false;
    const QString text = QInputDialog::getText(owner_, TitleOrApplicationTitle(title), prompt,
                                               QLineEdit::Normal, initial, &accepted);
    return accepted ? text : QString();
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

void QtDesktop::Yield() { QCoreApplication::processEvents(); }

double QtDesktop::RandomFraction() { return QRandomGenerator::global()->generateDouble(); }

}  // namespace tabulon
