#pragma once

class PlatformMapView;

// Told after every change of the platform map's region.
class PlatformMapViewDelegate {
public:
    virtual ~PlatformMapViewDelegate() = default;
    // regionDidChangeAnimated
    virtual void mapView(PlatformMapView* mapView, bool animated)
    {
        (void)mapView;
        (void)animated;
    }
};
