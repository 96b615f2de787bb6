#include "widgets/video_controller.h"

// The interface has no code of its own; this unit carries its meta-object.

#include "moc_video_controller.cpp"
