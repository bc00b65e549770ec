#pragma once

#include "ui/main/GoogleCameraPosition.h"

class GoogleMapView;

// Told after every change of the Google-style map's camera.
class GoogleMapViewDelegate {
public:
    virtual ~GoogleMapViewDelegate() = default;
    // didChangeCameraPosition
    virtual void mapView(GoogleMapView* mapView, const GoogleCameraPosition& position)
    {
        (void)mapView;
        (void)position;
    }
};
