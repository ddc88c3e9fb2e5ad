// The Desktop seam over Qt's message boxes, dialogs, desktop services and event loop.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "platform/desktop.h"

namespace tabulon {

class QtDesktop : public Desktop {
public:
    // Modal boxes and dialogs are owned by `owner` (the main window), when given.
    explicit QtDesktop(QWidget* owner = nullptr);

    void SetOwner(QWidget* owner);

    void SetApplicationTitle(const QString& title) override;
    void ShowMessage(const QString& text, const QString& title, Icon icon) override;
    bool AskYesNo(const QString& text, const QString& title, Icon icon) override;
    QString AskText(const QString& prompt, const QString& title, const QString& initial) override;
    OpenFilesResult ChooseFiles(const OpenFilesRequest& request) override;
    QString ChooseFolder(const QString& prompt, const QString& initialFolder) override;
    bool OpenWithDefaultHandler(const QUrl& target) override;
    void Yield() override;
    bool YieldDue() override;
    std::chrono::milliseconds YieldInterval() override;
    double RandomFraction() override;

private:
    QString BoxTitle(const QString& title) const;

    QPointer<QWidget> owner_;
    std::chrono::steady_clock::time_point lastYield_;
    // Held here rather than as Qt's application display name: on X11 Qt appends that name to
    // every other window title.
    QString applicationTitle_;
};

}  // namespace tabulon
