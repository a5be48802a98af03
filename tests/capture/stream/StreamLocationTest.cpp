#include "capture/stream/StreamLocation.h"
#include "capture/driver/CaptureConfig.h"
#include "capture/driver/CaptureDriver.h"
#include "capture/stream/StreamDriverEntry.h"
#include "capture/stream/StreamSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StreamLocation, DriverNameTellsTheSourceWithoutAPassword)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Network camera or video file")},
        {QStringLiteral("   "), QStringLiteral("Network camera or video file")},
        {QStringLiteral("rtsp://admin:secret@192.168.1.20:554/stream1"),
         QStringLiteral("Network camera: 192.168.1.20")},
        {QStringLiteral("rtsp://192.168.1.20/live"), QStringLiteral("Network camera: 192.168.1.20")},
        {QStringLiteral("http://cam.local:8080/video.mjpg"), QStringLiteral("Network camera: cam.local")},
        {QStringLiteral("https://user:pw@[fe80::1]:443/cam"), QStringLiteral("Network camera: fe80::1")},
        {QStringLiteral("HTTP://Cam.Local/x"), QStringLiteral("Network camera: Cam.Local")},
        {QStringLiteral("rtsp://user:secret@"), QStringLiteral("Network camera: rtsp://user@")},
        {QStringLiteral("/home/me/Videos/door.avi"), QStringLiteral("Video file: door.avi")},
        {QStringLiteral("  /home/me/Videos/door.avi  "), QStringLiteral("Video file: door.avi")},
        {QStringLiteral("file:///home/me/Videos/yard%20cam.mkv"), QStringLiteral("Video file: yard cam.mkv")},
        {QStringLiteral("clip.mp4"), QStringLiteral("Video file: clip.mp4")},
    };
    for (const auto& [location, name] : cases)
        EXPECT_EQ(StreamDriverName(location), name) << location.toStdString();
}

TEST(StreamLocation, ShownLocationsNeverCarryThePassword)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("rtsp://admin:secret@10.0.0.2/s"), QStringLiteral("rtsp://admin@10.0.0.2/s")},
        {QStringLiteral("rtsp://:secret@10.0.0.2/s"), QStringLiteral("rtsp://10.0.0.2/s")},
        {QStringLiteral("http://a:b:secret@host:81/v?x=1"), QStringLiteral("http://a@host:81/v?x=1")},
        {QStringLiteral("rtsp://me:sec@ret@host/"), QStringLiteral("rtsp://me@host/")},
        {QStringLiteral("rtsp://admin:secret@[::1/bad"), QStringLiteral("rtsp://admin@[::1/bad")},
        {QStringLiteral("rtsp://host/path"), QStringLiteral("rtsp://host/path")},
        {QStringLiteral("/videos/a:secret@b.avi"), QStringLiteral("/videos/a:secret@b.avi")},
    };
    for (const auto& [location, shown] : cases)
    {
        EXPECT_EQ(RedactStreamLocation(location), shown) << location.toStdString();
        if (IsNetworkStreamLocation(location))
        {
            EXPECT_FALSE(StreamDriverName(location).contains(QStringLiteral("sec")))
                << location.toStdString();
        }
    }
}

TEST(StreamLocation, OnlyAddressesWithANetworkSchemeAreNetworkSources)
{
    for (const char* network :
         {"rtsp://h/s", "rtsps://h/s", "http://h/", "https://h/", "rtmp://h/app", "udp://@:1234"})
        EXPECT_TRUE(IsNetworkStreamLocation(QString::fromLatin1(network))) << network;
    for (const char* local : {"", "/tmp/a.avi", "a.avi", "file:///tmp/a.avi", "FILE:///tmp/a.avi",
                              "c:/videos/a.avi", "weird:name.avi"})
        EXPECT_FALSE(IsNetworkStreamLocation(QString::fromLatin1(local))) << local;
}

TEST(StreamSettings, SizesAreReadOnlyWhenTheyAreSensible)
{
    const std::pair<QString, QSize> cases[] = {
        {QStringLiteral("640x480"), QSize(640, 480)},
        {QStringLiteral(" 32 X 24 "), QSize(32, 24)},
        {QStringLiteral("8192x8192"), QSize(8192, 8192)},
        {QStringLiteral("8193x100"), QSize()},
        {QStringLiteral("0x480"), QSize()},
        {QStringLiteral("-640x480"), QSize()},
        {QStringLiteral("640"), QSize()},
        {QStringLiteral("640x480x2"), QSize()},
        {QStringLiteral("wide x tall"), QSize()},
        {QString(), QSize()},
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(ParseStreamSize(text), size) << text.toStdString();
    EXPECT_EQ(FormatStreamSize(QSize(66, 50)), QStringLiteral("66x50"));
    EXPECT_EQ(FormatStreamSize(QSize()), QString());
}

TEST(StreamSettings, AreKeptInTheCaptureSettingsFileAcrossRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Vantu.Capture"));
    {
        CaptureConfig config(path);
        EXPECT_EQ(LoadStreamSettings(config), StreamSettings{});
        EXPECT_FALSE(StreamLocationSet(config));
        const StreamSettings settings{QStringLiteral("rtsp://u:p@cam/s"), StreamTransport::Udp,
                                      QSize(320, 240)};
        QString error;
        ASSERT_TRUE(SaveStreamSettings(config, settings, &error)) << error.toStdString();
    }
    CaptureConfig again(path);
    EXPECT_EQ(again.Value(QStringLiteral("stream/location")), QStringLiteral("rtsp://u:p@cam/s"));
    EXPECT_EQ(again.Value(QStringLiteral("stream/transport")), QStringLiteral("udp"));
    EXPECT_EQ(again.Value(QStringLiteral("stream/size")), QStringLiteral("320x240"));
    const StreamSettings loaded = LoadStreamSettings(again);
    EXPECT_EQ(loaded.Transport, StreamTransport::Udp);
    EXPECT_EQ(loaded.Size, QSize(320, 240));
    EXPECT_TRUE(StreamLocationSet(again));

    QString error;
    ASSERT_TRUE(again.SetValue(QStringLiteral("stream/transport"), QStringLiteral("carrier pigeon"), &error));
    ASSERT_TRUE(again.SetValue(QStringLiteral("stream/size"), QStringLiteral("huge"), &error));
    EXPECT_EQ(LoadStreamSettings(again).Transport, StreamTransport::Tcp);
    EXPECT_EQ(LoadStreamSettings(again).Size, QSize());
}

TEST(StreamDriverEntry, NamesTheSourceWithoutItsPassword)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CaptureConfig config(folder.filePath(QStringLiteral("Vantu.Capture")));
    EXPECT_EQ(StreamDriverEntry(config).Name, QStringLiteral("Network camera or video file"));
    EXPECT_FALSE(StreamDriverEntry(config).Version.isEmpty());

    QString error;
    ASSERT_TRUE(config.SetValue(QStringLiteral("stream/location"),
                                QStringLiteral("rtsp://admin:hunter2@10.1.1.9/h264"), &error));
    const CaptureDriverEntry entry = StreamDriverEntry(config);
    EXPECT_EQ(entry.Name, QStringLiteral("Network camera: 10.1.1.9"));
    EXPECT_TRUE(entry.Create);

    ASSERT_TRUE(config.SetValue(QStringLiteral("stream/location"),
                                folder.filePath(QStringLiteral("porch.mkv")), &error));
    EXPECT_EQ(StreamDriverEntry(config).Name, QStringLiteral("Video file: porch.mkv"));
}
