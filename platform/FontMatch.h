#pragma once
// Which face of a family draws a requested weight and slant. Internal to the platform layer.
//
// A face whose style has the requested name wins outright. Otherwise the closest face wins: weight
// counts in tens, stretch in percent, an upright face for an italic request (or the reverse) counts
// more than any weight, and italic for oblique counts least. Among faces from several foundries one
// with exactly the requested style is preferred. Ties go to the face listed first.
#include "FontCatalog.h"

#include <string>

struct StyleRequest {
    int weight = 400; // 400 regular, 700 bold
    FaceSlant slant = FaceSlant::Upright;
    int stretch = 100;
    std::string name; // a style name ("Bold", "Regular") to prefer, or empty
};

// The best face of family for request; null only for a family without faces.
const CatalogFace* BestFace(const CatalogFamily& family, const StyleRequest& request);
