// What a screen reader learns of the window through the accessibility interface: the window
// as the application's window, and the file under way from the progress bar as it changes.
// Changes are announced only while a screen reader listens: the tests that hear them run over
// a real accessibility bus (tests/e2e/screen_reader_bus.sh) and are skipped without one.
#include <QAccessible>
#include <QGuiApplication>
#include <QTest>
#include <vector>

#include "form1_fixture.h"

namespace tabulon::test {
namespace {

// What the progress bar offered a screen reader when it announced a change.
struct Announcement {
    QAccessible::Event type;
    QString offered;
};

std::vector<Announcement>* announcements = nullptr;

// Both places a screen reader reads a progress bar's words from.
QString Offered(QAccessibleInterface& bar) {
    return bar.text(QAccessible::Value) + QLatin1Char('|') + bar.text(QAccessible::Description);
}

class ScreenReaderTest : public Form1Test {
protected:
    ScreenReaderTest() {
        announcements = &heard_;
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->object() != nullptr &&
                event->object()->objectName() == QLatin1String("ProgressBar1")) {
                announcements->push_back({event->type(), Offered(*event->accessibleInterface())});
            }
        });
    }
    ~ScreenReaderTest() override {
        form_.reset();
        QAccessible::installUpdateHandler(nullptr);
        announcements = nullptr;
    }

    QAccessibleInterface& Reader(const char* name) const {
        return *QAccessible::queryAccessibleInterface(&Get<QWidget>(name));
    }
    // Whether a change of the bar was announced while it offered `text`.
    bool Announced(const QString& text) const {
        for (const Announcement& heard : heard_) {
            if (heard.type != QAccessible::ObjectShow && heard.type != QAccessible::ObjectHide &&
                heard.offered.contains(text)) {
                return true;
            }
        }
        return false;
    }

    // Three files, the second missing; `atBox` runs while each box is open.
    void RunOverAMissingFile(const std::function<void()>& atBox = {}) {
        const std::string in = MakeFolder(folder_ / "in");
        SetOutputFolder(MakeFolder(folder_ / "out"));
        ListFiles({MakeFile(in, "first.csv", "a,b\n1,2\n"), test::Below(in, "missing.csv"),
                   MakeFile(in, "last.csv", "c,d\n3,4\n")});
        desktop_.onMessage = [&](const ScriptedDesktop::Box&) {
            if (atBox) {
                atBox();
            }
        };
        Click("PushButton2");
    }

    std::vector<Announcement> heard_;
};

TEST_F(ScreenReaderTest, shouldPresentTheMainWindowAsTheApplicationsWindow) {
    Start();
    QAccessibleInterface& window = Reader("Form1");
    EXPECT_EQ(window.role(), QAccessible::Window);
    EXPECT_EQ(window.text(QAccessible::Name), QStringLiteral("Tabulon"));
    // The application's own entry leads a screen reader to it.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    bool listed = false;
    for (int child = 0; child < application->childCount(); ++child) {
        listed = listed || application->child(child)->object() == form_.get();
    }
    EXPECT_TRUE(listed);
}

TEST_F(ScreenReaderTest, shouldOfferTheFileUnderWayWhileAnErrorAboutItShows) {
    Start();
    QStringList offeredAtBoxes;
    RunOverAMissingFile([&] { offeredAtBoxes.append(Offered(Reader("ProgressBar1"))); });
    ASSERT_EQ(desktop_.boxes.size(), 2U);
    EXPECT_EQ(desktop_.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(offeredAtBoxes[0].contains(QStringLiteral("Processing: missing.csv")))
        << offeredAtBoxes[0].toStdString();
    // Idle again, the bar says so, under its own name.
    EXPECT_TRUE(Offered(Reader("ProgressBar1")).contains(QStringLiteral("Progress Bar")));
    EXPECT_EQ(Reader("ProgressBar1").text(QAccessible::Name),
              QStringLiteral("Conversion progress"));
}

TEST_F(ScreenReaderTest, shouldAnnounceEachFileAsItsTurnComes) {
    // The offscreen platform has no accessibility bridge at all.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        !QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000)) {
        GTEST_SKIP() << "no screen reader listens: run over an accessibility bus";
    }
    Start();
    RunOverAMissingFile();
    for (const char* name : {"first.csv", "missing.csv", "last.csv"}) {
        EXPECT_TRUE(Announced(QStringLiteral("Processing: ") + QLatin1String(name))) << name;
    }
    EXPECT_TRUE(Announced(QStringLiteral("Progress Bar")));
}

}  // namespace
}  // namespace tabulon::test
