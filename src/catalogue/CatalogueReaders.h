#pragma once
// The element walks behind DeviceCatalogue: one for config.xml, one for a device definition.
// Each works on a loaded cursor positioned at the top level and updates the given model in place.

#include "catalogue/CatalogueTypes.h"

#include <string>

class CatalogueView;
class XmlCursor;

// Fills the model and mode lists (appended in file order) and the software texts found;
// `softwareFound` tells whether the software element was reached. False when the root is not
// "config" (nothing is read then).
bool ReadAppConfig(XmlCursor& xml, const std::string& skinDir, AppConfig& config,
                   bool& softwareFound);

// Overwrites the fields whose elements are present. False when the root is not "mouse".
bool ReadDeviceDefinition(XmlCursor& xml, DeviceDefinition& definition, CatalogueView& view);
