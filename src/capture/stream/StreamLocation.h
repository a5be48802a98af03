#pragma once

#include <QString>

// What a network camera or video file location means to the user: the location is an address such as
// rtsp://user:password@host/stream or http://host/video.mjpg, or the path of a local video file.

// True for an address with a network scheme (rtsp, http, https, ...); false for a local path or a
// file: address.
bool IsNetworkStreamLocation(const QString& location);

// The location as it may be shown: an embedded password is removed.
QString RedactStreamLocation(const QString& location);

// The short name of the source: the camera's host for an address, the file name for a local file.
QString StreamSourceShortName(const QString& location);

// The driver's description in a list of drivers: "Network camera or video file" while no location is
// set, "Network camera: <host>" or "Video file: <file name>" once one is.
QString StreamDriverName(const QString& location);
