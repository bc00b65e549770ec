#pragma once

#include "platform/WorkQueue.h"

// What a photo needs that is loaded on first use, loaded on a worker when
// the camera screen opens, so that the first photo of a session is as quick
// as the rest: the EXIF plugin and Qt's JPEG reader, and the code paths of
// the photo's coding and scaling. A capture that comes first loads what it
// needs itself, waiting for a load under way: every one of these loads is
// safe from two threads at once. Cheap once done, so each opening may ask.
void preloadCapture(platform::WorkQueue& work);
