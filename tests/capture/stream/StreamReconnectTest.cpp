#include "capture/driver/CaptureConfig.h"
#include "capture/stream/module/StreamDriver.h"
#include "support/StreamClipWriter.h"
#include "support/StreamDriverEvents.h"
#include "support/StreamHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// A network camera on the loopback interface that sends a short MPEG transport stream per connection.
class StreamReconnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        config_ = std::make_unique<CaptureConfig>(folder_.filePath(QStringLiteral("Vantu.Capture")));
        StreamClip clip;
        clip.Container = QStringLiteral("mpegts");
        clip.Parts = {StreamClipPart{QSize(64, 48), 60, Qt::red, Qt::blue}};
        const QString path = folder_.filePath(QStringLiteral("camera.ts"));
        QString error;
        ASSERT_TRUE(WriteStreamClip(path, clip, &error)) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        stream_ = file.readAll();
    }

    void StartCamera(StreamHttpServer::Mode mode)
    {
        server_ = std::make_unique<StreamHttpServer>(stream_, mode);
        ASSERT_TRUE(server_->Listening());
        QString error;
        ASSERT_TRUE(config_->SetValue(
            QStringLiteral("stream/location"),
            QStringLiteral("http://viewer:secret@127.0.0.1:%1/camera.ts").arg(server_->Port()), &error));
    }

    QTemporaryDir folder_;
    std::unique_ptr<CaptureConfig> config_;
    QByteArray stream_;
    std::unique_ptr<StreamHttpServer> server_;
};
} // namespace

TEST_F(StreamReconnectTest, DroppedStreamIsReconnectedWithNoticesAndWithoutAnError)
{
    StartCamera(StreamHttpServer::Mode::CloseAfterBody);
    StreamDriver driver(*config_);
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
    StreamDriver driver(*config_);
    StreamDriverEvents events(driver);
    ASSERT_TRUE(driver.Open()) << driver.LastError().toStdString();
    const auto reconnecting = [&]
    {
        return std::count_if(events.Notices.begin(), events.Notices.end(),
                             [](const auto& notice)
                             { return notice.first == StreamDriver::NoticeReconnecting; });
    };
    // After the drop the driver waits 1 s, finds the camera refusing, and waits 2 s.
    ASSERT_TRUE(StreamWaitUntil([&] { return reconnecting() >= 2; }));
    EXPECT_TRUE(events.Notices.back().second.contains(QStringLiteral("2 s")));
    QElapsedTimer closing;
    closing.start();
    driver.Close();
    EXPECT_LT(closing.elapsed(), 500);
    EXPECT_TRUE(events.Errors.empty());
}

TEST_F(StreamReconnectTest, CloseInterruptsAReadThatWaitsForTheCamera)
{
    StartCamera(StreamHttpServer::Mode::StallAfterBody);
    StreamDriver driver(*config_);
    StreamDriverEvents events(driver);
    ASSERT_TRUE(driver.Open()) << driver.LastError().toStdString();
    // The frames the camera sent have arrived (the demuxer holds back the last two until more data comes);
    // the driver now waits in a network read for data that does not come.
    ASSERT_TRUE(StreamWaitUntil([&] { return events.Frames >= 58; }));
    QElapsedTimer closing;
    closing.start();
    driver.Close();
    EXPECT_LT(closing.elapsed(), 500);
    EXPECT_TRUE(events.Errors.empty());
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
