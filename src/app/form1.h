// The main window: it owns the controls as designed and forwards their events to its handlers.
// Everything that can be tested without it lives in the filelist, engine and platform units.
#pragma once

#include <QByteArrayList>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/control_pointer.h"
#include "app/percent_progress_bar.h"
#include "app/typed_delimiter.h"
#include "engine/reading_options.h"
#include "filelist/file_list_view.h"
#include "filelist/list_reordering.h"
#include "platform/desktop.h"
#include "platform/error_report.h"
#include "platform/pacer.h"
#include "platform/settings_store.h"
#include "preview/preview_window.h"

namespace tabulon {

// Window measures are designed in twips, 15 to a pixel.
constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }

class Form1 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MousePointer READ MousePointer WRITE SetMousePointer)

public:
    struct Services {
        Desktop& desktop;
        SettingsStore& settings;
        QString programFolder;  // holds Samples, HAND-M.CUR, drag.ico and x/o.cjs
        QString webAddress;     // opened now and then at start-up; empty opens nothing
    };

    // Pointer codes of the window; kHourglass also marks the window as busy.
    static constexpr int kDefaultPointer = ControlPointer::kDefault;
    static constexpr int kArrowPointer = ControlPointer::kArrow;
    static constexpr int kHourglass = ControlPointer::kHourglass;
    static constexpr int kCustomPointer = ControlPointer::kCustom;

    // The window as designed: caption "Form1", "Other" selected, empty boxes.
    explicit Form1(Services services, QWidget* parent = nullptr);

    // Start-up: runs once, before the window is first shown.
    void Form_Load();

    // Appends the files named on the command line, once the window is shown; a name that does
    // not decode is refused with a message.
    void OpenFiles(const QByteArrayList& arguments);

    int MousePointer() const { return windowPointer_.Code(); }
    // The hourglass shows over the whole window, the list included, whatever the list's own.
    void SetMousePointer(int code);
    bool IsBusy() const { return MousePointer() == kHourglass; }
    // The list's own pointer code, set while entries are dragged.
    int ListPointer() const { return listPointer_->Code(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Thrown from a yield once the window has been closed, so a long handler unwinds at once.
    // Not a std::exception: no error trap reports it.
    struct WindowClosed {};

    void BuildControls();
    void BuildInputFrame();
    void ConnectHandlers();
    void ConnectPointerHandlers();
    void ConnectPreviewHandlers();
    void ApplyDesignedTabOrder();
    void KeepTabOnSelectedOption();

    void Option1_Click();
    void Option2_Click();
    void Option5_Click();
    void Text1_Change();
    void Text2_Change();
    void Combo1_Click();
    void Check1_Click();
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton7_Click();
    void ListView1_DblClick();
    void ListView1_KeyDown();
    void ListView1_MoveKeyDown(int step);
    void ListView1_MouseDown();
    void ListView1_ItemClick();
    void ListView1_MouseMove(QPoint at);
    void ListView1_MouseUp();
    // The pointer over a push button, and over the background, a frame or the list.
    void PushButton_MouseMove();
    void Form_MouseMove();
    // `control` is the window or its deepest control under the pointer.
    void PointerMovedOver(const QWidget& control);
    void ListView1_OLEDragDrop(const QStringList& paths, const QStringList& unreadableNames);
    // The list's context menu, and its one item.
    void ListView1_MenuAsked(int position, QPoint globalAt);
    void PreviewItem_Click();
    // Shows the preview anew after a change to an option it depends on, when it is open.
    void RefreshPreview();
    void FillPreview(const QString& path);
    void ClosePreview();
    // The delimiter a run would join fields with, as the options say now.
    TypedDelimiter ChosenDelimiter() const;

    // The hourglass is also the busy flag. The run and each folder scan under way hold it, and
    // it goes only when the last of them lets go, so removals stay locked under work that goes on.
    enum class HourglassHolder { Run, Scan };
    void HoldHourglass(HourglassHolder holder);
    void ReleaseHourglass(HourglassHolder holder);

    void AppendFilesInFolderTree(const QString& folder, const QString& pattern, ErrorTrap& trap);
    void RemoveSelectedUnlessBusy();
    void OpenWebPageNowAndThen();
    void RecordSamplesUnlessRecorded();
    void LoadInSteps(ErrorTrap& trap);
    void ConvertListedFiles(ErrorTrap& trap);
    void RestoreDelimiterOption(ErrorTrap& trap);
    void RestoreInputOptions(ErrorTrap& trap);
    // How the run is to read its files, as the Input frame says.
    ReadingOptions ReadingChoice() const;
    // Selects an option as a click does, running its handler even when it was selected.
    void SelectOption(QRadioButton* option);
    // Lets pending events run; throws WindowClosed when one of them closed the window.
    void YieldToEvents();
    // YieldToEvents for long work, at the desktop's pace; `first` runs before each yield.
    YieldFunction PacedYield(std::function<void()> first = {});
    // Runs a trapped handler of this window: its steps report their own failures, a failure
    // outside any step is reported at label 0, and a close of the window during one of its
    // yields ends it quietly. `settle` runs when the handler is cut short either way.
    void RunTrapped(const char* handler, const std::function<void(ErrorTrap&)>& body,
                    const std::function<void()>& settle = {});

    Desktop& desktop_;
    SettingsStore& settings_;
    const QString programFolder_;
    const QString webAddress_;

    FileListView* listView1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    PercentProgressBar* progressBar1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    QPushButton* pushButton4_ = nullptr;
    QPushButton* pushButton2_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPushButton* pushButton7_ = nullptr;
    QPushButton* pushButton3_ = nullptr;
    QPushButton* pushButton5_ = nullptr;
    QRadioButton* option5_ = nullptr;
    QLineEdit* text2_ = nullptr;
    // The Input frame, below the designed controls.
    QGroupBox* frame3_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QCheckBox* check1_ = nullptr;

    // The list's context menu, the entry it was asked for, and the one preview window.
    QMenu* listMenu_ = nullptr;
    QString menuEntry_;
    PreviewWindow* preview_ = nullptr;

    bool convertBusy_ = false;
    bool runHoldsHourglass_ = false;
    int scansHoldingHourglass_ = 0;
    bool closed_ = false;
    bool shownBefore_ = false;
    ControlPointer windowPointer_{*this};
    std::optional<ControlPointer> listPointer_;
    std::optional<ListReordering> reordering_;
};

}  // namespace tabulon
