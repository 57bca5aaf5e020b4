#pragma once

#include <QImage>

#include "platform/Geometry.h"

// Names of the three parts of a scene description, for code that speaks in keys
// (logs, diagnostics). The canvas itself passes QKSceneDescription.
inline constexpr char kSceneRotateAngle[] = "sceneRotateAngle";
inline constexpr char kScenePosition[] = "scenePosition";
inline constexpr char kSceneTexture[] = "sceneTexture";

// One quad of the canvas as the controller describes it to the canvas view.
// A typed struct stands in for the dictionary the original passes: the three
// members are its three keys.
struct QKSceneDescription {
    // kSceneRotateAngle: degrees, counter-clockwise with the y axis up. Kept as
    // a 32-bit float because that is the precision the description carries.
    float sceneRotateAngle = 0;
    // kScenePosition: where the quad lies, in canvas-view coordinates (y up).
    // An origin of exactly backgroundMarker() marks the background scene: the
    // view replaces the rectangle by drawImageBounds() for its size.
    platform::Rect scenePosition;
    // kSceneTexture: the picture the quad shows; a null image gives a scene
    // without texture, which still holds its place in the list.
    QImage sceneTexture;

    static constexpr double kBackgroundMarkerCoordinate = -99999;
    static platform::Point backgroundMarker()
    {
        return {kBackgroundMarkerCoordinate, kBackgroundMarkerCoordinate};
    }
    bool isBackground() const { return scenePosition.origin == backgroundMarker(); }
};
