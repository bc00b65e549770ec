/*
 * Reads the compass status afresh on each refresh and turns it into the visibility of two views;
 * the prompt gets its counts before it is shown, so it does not appear with old ones.
 */
#include "ui/main/CalibrationPresenter.h"

#include "ui/main/CalibrationOverlay.h"

CalibrationPresenter::CalibrationPresenter(const platform::Services& services, const MainScreenViews& views)
    : services_(services), views_(views)
{
}

void CalibrationPresenter::refresh()
{
    if (!services_.compass || !views_.root)
        return;
    using Calibration = platform::CompassStatus::Calibration;
    const platform::CompassStatus& status = services_.compassStatus();
    const bool prompt = status.promptShown && status.calibration != Calibration::Good;
    if (prompt)
        views_.viewCalibration->setProgress(status.directionsSeen, status.directionsWanted);
    views_.viewCalibration->setVisible(prompt);
    views_.lblInterference->setVisible(status.calibration == Calibration::Interference);
}
