#pragma once

// Makes the lamps accessible check boxes (named by caption, with their
// checked state and a toggle action that clicks them) and the meter an
// accessible object named by its caption whose value is its position.
void InstallIndicatorAccessibility();
