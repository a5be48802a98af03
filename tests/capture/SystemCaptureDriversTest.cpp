#include "capture/SystemCaptureDrivers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QStringList Names(SystemCaptureDrivers& drivers)
{
    QStringList names;
    for (const CaptureDriverEntry& entry : drivers.Enumerate())
        names << entry.Name;
    return names;
}
} // namespace

TEST(SystemCaptureDrivers, WithoutACameraTheTestSceneComesFirstAndTheNetworkSourceLast)
{
    QTemporaryDir app;
    QTemporaryDir noCameras;
    SystemCaptureDrivers drivers(app.path(), noCameras.path());
    EXPECT_EQ(Names(drivers), (QStringList{"Test scene", "Network camera or video file"}));
}

TEST(SystemCaptureDrivers, ANetworkSourceThatIsSetUpComesFirstAndIsRememberedInTheCaptureFile)
{
    QTemporaryDir app;
    QTemporaryDir noCameras;
    {
        SystemCaptureDrivers drivers(app.path(), noCameras.path());
        QString error;
        ASSERT_TRUE(drivers.Config().SetValue(QStringLiteral("stream/location"),
                                              QStringLiteral("rtsp://viewer:secret@cam.local/live"), &error))
            << error.toStdString();
        const QStringList names = Names(drivers);
        EXPECT_EQ(names[0], QStringLiteral("Test scene")) << "the indexes stay as they were for this run";
        EXPECT_TRUE(names[1].contains(QStringLiteral("cam.local")));
    }
    EXPECT_TRUE(QFile::exists(app.path() + QStringLiteral("/Vantu.Capture")));
    SystemCaptureDrivers restarted(app.path(), noCameras.path());
    const QStringList names = Names(restarted);
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].contains(QStringLiteral("cam.local")));
    EXPECT_FALSE(names[0].contains(QStringLiteral("secret")));
    EXPECT_EQ(names[1], QStringLiteral("Test scene"));
}
