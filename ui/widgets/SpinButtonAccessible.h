// SPDX-License-Identifier: MIT
#pragma once
// The up-down control as assistive technology sees it: a spin button with
// its value, its range and the actions to step it, through the same rule as
// a click.

// Lets Qt's accessibility find the interface for every up-down control; once
// per process, whatever the number of calls.
void InstallSpinButtonAccessibility();
