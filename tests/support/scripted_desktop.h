// A Desktop for tests: records every box and dialog it is asked to show and answers from
// queues the test fills beforehand, so a handler test reads like the user's session.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "platform/desktop.h"

namespace tabulon::test {

class ScriptedDesktop : public Desktop {
public:
    struct Box {
        enum class Kind { Message, Question, Input, OpenFiles, Folder };
        Kind kind;
        QString text;
        QString title;
        Icon icon = Icon::None;
    };

    // Answers, taken front first. An empty queue answers No, Cancel or nothing; a null QString
    // in textAnswers presses OK on the initial text. Folder boxes record the initial folder as
    // their text and the prompt as their title; open-file boxes record their filters as
    // "caption|patterns|" for each, and the bound asked for in maxResultCharacters.
    std::deque<bool> yesNoAnswers;
    std::deque<QString> textAnswers;
    std::deque<OpenFilesResult> fileAnswers;
    std::deque<QString> folderAnswers;
    // Runs while a message box would be open, e.g. to click again during a run.
    std::function<void(const Box&)> onMessage;
    // Runs at every yield, standing in for the events a user sends meanwhile.
    std::function<void()> onYield;
    // Whether a yield is due, asked before each optional one; every one is when unset.
    std::function<bool()> yieldDue;
    // How often long work yields: never within a test unless set, so that where work yields
    // does not depend on how fast the machine is; zero yields at every look at the clock.
    std::chrono::milliseconds yieldInterval = std::chrono::hours(1);
    bool opensSucceed = true;
    double randomFraction = 0.5;

    // The title set for boxes given none; boxes record the title they were given.
    QString applicationTitle;
    std::vector<Box> boxes;
    std::vector<QUrl> opened;
    int yields = 0;
    int maxResultCharacters = -1;

    // The texts of the boxes shown, in order.
    QStringList Texts() const;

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
};

}  // namespace tabulon::test
