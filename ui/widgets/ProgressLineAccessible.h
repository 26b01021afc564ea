// SPDX-License-Identifier: MIT
#pragma once
// The progress line's bar as assistive technology sees it: a progress bar
// whose value is the share of the current file written, in percent (0
// between files), as the bar was last painted.

// Lets Qt's accessibility find the interface for every progress line; once
// per process, whatever the number of calls.
void InstallProgressLineAccessibility();
