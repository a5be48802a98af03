#include "capture/stream/module/StreamDriver.h"
#include "support/StreamClipWriter.h"
#include "support/StreamDriverEvents.h"
#include "support/StreamFixture.h"
#include "support/StreamHttpServer.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace
{
// A network camera on the loopback interface that sends a short MPEG transport stream per connection.
class StreamReconnectTest : public StreamFixture
{
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        StreamClip clip;
        clip.Container = QStringLiteral("mpegts");
        clip.Parts = {StreamClipPart{QSize(64, 48), 60, Qt::red, Qt::blue}};
        stream_ = ReadTestFile(WriteClip(QStringLiteral("camera.ts"), clip));
        ASSERT_FALSE(stream_.isEmpty());
    }

    void StartCamera(StreamHttpServer::Mode mode)
    {
        server_ = std::make_unique<StreamHttpServer>(stream_, mode);
        ASSERT_TRUE(server_->Listening());
        Set(StreamLocationKey,
            QStringLiteral("http://viewer:secret@127.0.0.1:%1/camera.ts").arg(server_->Port()));
    }

    QByteArray stream_;
    std::unique_ptr<StreamHttpServer> server_;
};

// Close ends whatever the driver waits for at once, and nothing went wrong before.
void ExpectPromptCloseWithoutErrors(StreamDriver& driver, const StreamDriverEvents& events)
{
    QElapsedTimer closing;
    closing.start();
    driver.Close();
    EXPECT_LT(closing.elapsed(), 500);
    EXPECT_TRUE(events.Errors.empty());
}

// Pauses short enough for a test, long enough that a Close that did not cut one short would show.
const StreamDriverTiming ShortPauses{std::chrono::milliseconds(400)};
} // namespace

TEST_F(StreamReconnectTest, DroppedStreamIsReconnectedWithNoticesAndWithoutAnError)
{
    StartCamera(StreamHttpServer::Mode::CloseAfterBody);
    StreamDriver driver(*config_, ShortPauses);
    StreamDriverEvents events(driver);
    ASSERT_TRUE(StreamOpenSettled(driver, events));
    EXPECT_EQ(driver.FrameSize(), QSize(64, 48));

    ASSERT_TRUE(StreamWaitUntil([&] { return events.HasNotice(StreamDriver::NoticeReconnected); }));
    const int framesBefore = events.Frames;
    EXPECT_GT(framesBefore, 0);
    ASSERT_TRUE(StreamWaitUntil([&] { return events.Frames > framesBefore; }))
        << "no frames after reconnecting";
    EXPECT_GE(server_->Served(), 2);
    EXPECT_TRUE(events.Errors.empty());
    EXPECT_FALSE(events.HasNotice(StreamDriver::NoticeEndOfFile));
    ASSERT_FALSE(events.Notices.empty());
    EXPECT_EQ(events.Notices.front().first, StreamDriver::NoticeReconnecting);
    EXPECT_TRUE(events.Notices.front().second.contains(QStringLiteral("1 s")));
    for (const auto& notice : events.Notices)
        EXPECT_FALSE(notice.second.contains(QStringLiteral("secret")));
    driver.Close();
}

TEST_F(StreamReconnectTest, PauseGrowsWhileTheCameraIsAwayAndCloseEndsItAtOnce)
{
    StartCamera(StreamHttpServer::Mode::RefuseAfterFirst);
    StreamDriver driver(*config_, ShortPauses);
    StreamDriverEvents events(driver);
    ASSERT_TRUE(driver.Open());
    const auto reconnecting = [&]
    {
        return std::count_if(events.Notices.begin(), events.Notices.end(),
                             [](const auto& notice)
                             { return notice.first == StreamDriver::NoticeReconnecting; });
    };
    // After the drop the driver waits "1 s", finds the camera refusing, and waits "2 s".
    ASSERT_TRUE(StreamWaitUntil([&] { return reconnecting() >= 2; }));
    EXPECT_TRUE(events.Notices.back().second.contains(QStringLiteral("2 s")));
    ExpectPromptCloseWithoutErrors(driver, events);
}

TEST_F(StreamReconnectTest, CloseInterruptsAReadThatWaitsForTheCamera)
{
    StartCamera(StreamHttpServer::Mode::StallAfterBody);
    StreamDriver driver(*config_, ShortPauses);
    StreamDriverEvents events(driver);
    ASSERT_TRUE(driver.Open());
    // The frames the camera sent have arrived (the demuxer holds back the last two until more data comes);
    // the driver now waits in a network read for data that does not come.
    ASSERT_TRUE(StreamWaitUntil([&] { return events.Frames >= 58; }));
    ExpectPromptCloseWithoutErrors(driver, events);
}

TEST_F(StreamReconnectTest, CameraThatIsNotThereIsToldLostAndTriedAgain)
{
    StartCamera(StreamHttpServer::Mode::RefuseAfterFirst);
    server_.reset(); // nothing listens on the port any more
    // The name lookup is held until Open has returned: an Open that waited for the connection would
    // never return.
    std::promise<void> opened;
    std::shared_future<void> released = opened.get_future().share();
    const StreamResolver heldUntilOpened = [released](const QString&, QString*)
    {
        released.wait();
        return true;
    };
    StreamDriver driver(*config_, ShortPauses, heldUntilOpened);
    StreamDriverEvents events(driver);
    EXPECT_TRUE(driver.Open());
    opened.set_value();
    EXPECT_EQ(driver.FrameSize(), StreamDriver::DefaultSize)
        << "the view has a size before the first picture";
    ASSERT_TRUE(StreamWaitUntil([&] { return events.State().Status == SourceStatus::Lost; }));
    EXPECT_EQ(events.State().Source, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(events.State().NextTrySeconds, 1);
    EXPECT_FALSE(events.State().Reason.isEmpty());
    EXPECT_FALSE(events.State().Reason.contains(QStringLiteral("secret")));
    ExpectPromptCloseWithoutErrors(driver, events);
}

TEST_F(StreamReconnectTest, CameraDownAtStartIsUsedOnceItComesUp)
{
    StartCamera(StreamHttpServer::Mode::CloseAfterBody);
    std::atomic<bool> up{false};
    const StreamResolver resolver = [&up](const QString& host, QString* error)
    {
        if (up.load())
            return true;
        *error = QStringLiteral("the name %1 could not be found").arg(host);
        return false;
    };
    StreamDriver driver(*config_, ShortPauses, resolver);
    StreamDriverEvents events(driver);
    EXPECT_FALSE(StreamOpenSettled(driver, events));
    EXPECT_EQ(events.State().Status, SourceStatus::Lost);
    up = true;
    ASSERT_TRUE(StreamWaitUntil([&] { return events.Frames > 0; }));
    EXPECT_TRUE(std::any_of(events.States.begin(), events.States.end(),
                            [](const SourceState& state) { return state.Status == SourceStatus::Live; }));
    EXPECT_EQ(driver.FrameSize(), QSize(64, 48));
    driver.Close();
}

TEST_F(StreamReconnectTest, TheSameSourceAppliedAgainIsTriedAtOnce)
{
    StartCamera(StreamHttpServer::Mode::CloseAfterBody);
    std::atomic<bool> up{false};
    const StreamResolver resolver = [&up](const QString&, QString* error)
    {
        *error = QStringLiteral("not yet");
        return up.load();
    };
    StreamDriver driver(*config_, StreamDriverTiming{std::chrono::seconds(60)}, resolver);
    StreamDriverEvents events(driver);
    EXPECT_FALSE(StreamOpenSettled(driver, events));
    up = true;
    QString error;
    EXPECT_TRUE(driver.ApplySource(driver.Settings(), &error)) << error.toStdString();
    EXPECT_TRUE(StreamWaitUntil([&] { return events.Frames > 0; }, 5000)) << "not after the minute's pause";
    driver.Close();
}

TEST_F(StreamReconnectTest, CloseGivesUpOnANameLookupThatHangs)
{
    StartCamera(StreamHttpServer::Mode::CloseAfterBody);
    struct Lookup
    {
        std::mutex Mutex;
        std::condition_variable Released;
        bool Answer = false;
        std::atomic<bool> Entered{false};
    };
    auto lookup = std::make_shared<Lookup>();
    {
        const StreamResolver hanging = [lookup](const QString&, QString* error)
        {
            lookup->Entered = true;
            std::unique_lock lock(lookup->Mutex);
            lookup->Released.wait(lock, [&] { return lookup->Answer; });
            *error = QStringLiteral("the lookup gave up");
            return false;
        };
        auto driver = std::make_unique<StreamDriver>(*config_, ShortPauses, hanging);
        StreamDriverEvents events(*driver);
        ASSERT_TRUE(driver->Open());
        ASSERT_TRUE(StreamWaitUntil([&] { return lookup->Entered.load(); }));
        // The lookup is released only below: a driver that waited for it would never be gone.
        driver.reset();
    }
    // The lookup returns after the driver is gone: its thread ends without reaching it.
    {
        std::lock_guard lock(lookup->Mutex);
        lookup->Answer = true;
    }
    lookup->Released.notify_all();
    std::weak_ptr<Lookup> watched = lookup;
    lookup.reset();
    EXPECT_TRUE(StreamWaitUntil([&] { return watched.expired(); }, 5000)) << "the thread did not end";
}
