#include "capture/stream/module/StreamDriver.h"
#include "support/StreamClipWriter.h"
#include "support/StreamDriverEvents.h"
#include "support/StreamFixture.h"
#include "support/StreamHttpServer.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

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
    ASSERT_TRUE(driver.Open()) << driver.LastError().toStdString();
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
    ASSERT_TRUE(driver.Open()) << driver.LastError().toStdString();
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
    ASSERT_TRUE(driver.Open()) << driver.LastError().toStdString();
    // The frames the camera sent have arrived (the demuxer holds back the last two until more data comes);
    // the driver now waits in a network read for data that does not come.
    ASSERT_TRUE(StreamWaitUntil([&] { return events.Frames >= 58; }));
    ExpectPromptCloseWithoutErrors(driver, events);
}

TEST_F(StreamReconnectTest, CameraThatIsNotThereDoesNotOpen)
{
    StartCamera(StreamHttpServer::Mode::RefuseAfterFirst);
    server_.reset(); // nothing listens on the port any more
    StreamDriver driver(*config_);
    QElapsedTimer opening;
    opening.start();
    EXPECT_FALSE(driver.Open());
    EXPECT_LT(opening.elapsed(), 6000);
    EXPECT_FALSE(driver.LastError().isEmpty());
    EXPECT_FALSE(driver.LastError().contains(QStringLiteral("secret")));
}
