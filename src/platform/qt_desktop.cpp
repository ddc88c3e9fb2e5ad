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
    OpenFilesResult result;
    result.paths = QFileDialog::getOpenFileNames(owner_, request.title, QString(),
                                                 request.filters.join(QStringLiteral(";;")));
    if (request.maxResultCharacters > 0) {
        qsizetype characters = 0;
        for (const QString& path : result.paths) {
            characters += path.size() + 1;
        }
        if (characters > request.maxResultCharacters) {
            result.paths.clear();
            result.tooMany = true;
        }
    }
    for (QString& path : result.paths) {
        path = QDir::toNativeSeparators(path);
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
