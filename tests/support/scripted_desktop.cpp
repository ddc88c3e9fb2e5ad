/*
 * Implements the test Desktop. Each dialog call appends a Box to `boxes` with what it was shown
 * and then answers from the front of its queue, or with a default when that queue is empty.
 * Message boxes call onMessage after recording, and each Yield counts and calls onYield, so a test
 * can act as if it were in the middle of a run. Opened links are recorded, and the yield timing
 * and random fraction come from plain fields the test sets.
 */
#include "support/scripted_desktop.h"

namespace tabulon::test {
namespace {

// An empty queue gives a value-initialized answer: false for yes/no, an empty QString, a default
// OpenFilesResult.
template <class Answer>
Answer TakeFront(std::deque<Answer>& answers) {
    if (answers.empty()) {
        return Answer{};
    }
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

QStringList ScriptedDesktop::Texts() const {
    QStringList texts;
    for (const Box& box : boxes) {
        texts.append(box.text);
    }
    return texts;
}

void ScriptedDesktop::SetApplicationTitle(const QString& title) { applicationTitle = title; }

void ScriptedDesktop::ShowMessage(const QString& text, const QString& title, Icon icon) {
    boxes.push_back({Box::Kind::Message, text, title, icon});
    // Called after the push, so the callback's Box is already the last entry of `boxes`.
    if (onMessage) {
        onMessage(boxes.back());
    }
}

bool ScriptedDesktop::AskYesNo(const QString& text, const QString& title, Icon icon) {
    boxes.push_back({Box::Kind::Question, text, title, icon});
    return TakeFront(yesNoAnswers);
}

QString ScriptedDesktop::AskText(const QString& prompt, const QString& title,
                                 const QString& initial) {
    boxes.push_back({Box::Kind::Input, prompt, title, Icon::None});
    if (textAnswers.empty()) {
        // With no answer queued the dialog counts as cancelled; a queued null QString instead
        // takes the initial text.
        return {};
    }
    const QString answer = TakeFront(textAnswers);
    return answer.isNull() ? initial : answer;
}

Desktop::OpenFilesResult ScriptedDesktop::ChooseFiles(const OpenFilesRequest& request) {
    QString filters;
    for (const FileFilter& filter : request.filters) {
        // E.g. one filter "CSV" with "*.csv" is recorded as "CSV|*.csv|".
        filters += filter.caption + QLatin1Char('|') + filter.patterns + QLatin1Char('|');
    }
    boxes.push_back({Box::Kind::OpenFiles, filters, request.title, Icon::None});
    maxResultCharacters = request.maxResultCharacters;
    return TakeFront(fileAnswers);
}

QString ScriptedDesktop::ChooseFolder(const QString& prompt, const QString& initialFolder) {
    boxes.push_back({Box::Kind::Folder, initialFolder, prompt, Icon::None});
    return TakeFront(folderAnswers);
}

bool ScriptedDesktop::OpenWithDefaultHandler(const QUrl& target) {
    opened.push_back(target);
    return opensSucceed;
}

void ScriptedDesktop::Yield() {
    ++yields;
    if (onYield) {
        onYield();
    }
}

// With no yieldDue set, every optional yield is due.
bool ScriptedDesktop::YieldDue() { return !yieldDue || yieldDue(); }

std::chrono::milliseconds ScriptedDesktop::YieldInterval() { return yieldInterval; }

double ScriptedDesktop::RandomFraction() { return randomFraction; }

}  // namespace tabulon::test
