// Everything modal or outside the process goes through this seam: message boxes, the input
// box, the file and folder dialogs, opening items with the system's handler, yielding to the
// event loop and randomness. QtDesktop is the real one; tests use a scripted one.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <vector>

namespace tabulon {

class Desktop {
public:
    enum class Icon { None, Exclamation };

    struct FileFilter {
        QString caption;   // what the dialog shows, e.g. "All Files (*.*)"
        QString patterns;  // what it matches, e.g. "*"
    };

    struct OpenFilesRequest {
        QString title;
        std::vector<FileFilter> filters;  // the first preselected
        int maxResultCharacters = 0;      // 0: no limit; counted as OpenFilesResultLength
    };

    struct OpenFilesResult {
        QStringList paths;     // full paths in the dialog's order; empty on Cancel
        bool tooMany = false;  // the choice did not fit into maxResultCharacters
    };

    virtual ~Desktop() = default;

    // The title of the boxes below that are given none; every other box carries exactly its own.
    // The boxes show their texts as plain text, a CR, CR LF or LF as a line break.
    virtual void SetApplicationTitle(const QString& title) = 0;

    // A modal box with an OK button.
    virtual void ShowMessage(const QString& text, const QString& title = {},
                             Icon icon = Icon::None) = 0;
    // A modal question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& title = {},
                          Icon icon = Icon::None) = 0;
    // A modal input box; Cancel gives the empty text.
    virtual QString AskText(const QString& prompt, const QString& title,
                            const QString& initial) = 0;
    // The multi-select open-file dialog.
    virtual OpenFilesResult ChooseFiles(const OpenFilesRequest& request) = 0;
    // The folder dialog, opened at `initialFolder` when that exists; empty text on Cancel.
    virtual QString ChooseFolder(const QString& prompt, const QString& initialFolder) = 0;
    // Opens a file, a folder or a web address with the system's default handler; false when
    // that could not be started.
    virtual bool OpenWithDefaultHandler(const QUrl& target) = 0;
    // Lets the event loop handle what is pending (repaints, clicks), then returns.
    virtual void Yield() = 0;
    // Whether a yield is due: work done in many short pieces yields between them only when
    // one is, at most about once a screen refresh, so no one sees a difference and the work
    // pays for far fewer turns.
    virtual bool YieldDue() = 0;
    // How often long work yields through Yield: once this long has passed since it last did.
    virtual std::chrono::milliseconds YieldInterval() = 0;
    // A uniform random fraction in [0, 1).
    virtual double RandomFraction() = 0;
};

// The length of a multi-select dialog's result text: a single path alone, or the folder
// followed by a NUL before each name.
qsizetype OpenFilesResultLength(const QStringList& paths);

}  // namespace tabulon
