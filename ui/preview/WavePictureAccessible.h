// SPDX-License-Identifier: MIT
#pragma once
// The waveform picture as assistive technology sees it: an image with its
// description, and inside it the cut's six handles, each a slider named by
// the edge it is, its value where it stands in the source, described by the
// time it sets. A value set moves the handle as a drag there would, its
// actions by a millisecond as the arrow keys do. The pictures of the
// segment's two ends are images read by their names.

// Lets Qt's accessibility find the interface for every waveform picture
// and every end's picture; once per process, whatever the number of calls.
void InstallWavePictureAccessibility();
