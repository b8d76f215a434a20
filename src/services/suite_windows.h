// Small suite helpers a bill window holds: the name list (NameRollLib.NameRoll, one per
// window, attached to the focused reference field; it offers matching items while the user
// types) and the calculator (qxcalc.calc, created for each use).
#pragma once

#include <cstdint>

#include "platform/object.h"

namespace pelmora::controls {
class TextBox;
}  // namespace pelmora::controls

namespace pelmora::services {

inline constexpr char kNameRollClass[] = "NameRollLib.NameRoll";
inline constexpr char kCalculatorClass[] = "qxcalc.calc";

// List kinds of NameRoll::Attach.
inline constexpr int16_t kNameListCurrency = 2;
inline constexpr int16_t kNameListItems = 4;

class NameRoll : public platform::Object {
 public:
  // Attaches the list to `field`; with kNameListItems, ItemClassID is set first.
  virtual void Attach(controls::TextBox& field, int16_t list_kind) = 0;
  // Detaches from the field it is attached to; attached to nothing is not an error.
  virtual void Detach() = 0;
  // Property `ItemClassID`: the item class the list offers.
  virtual int32_t ItemClassID() = 0;
  virtual void set_ItemClassID(int32_t item_class_id) = 0;
  // Keys of the attached field, passed on by the window. The list may consume a key by
  // setting `key_code` to 0 (by reference, in the form the controls' key events pass it).
  virtual void OnKeyDown(int& key_code, int shift) = 0;
  virtual void OnKeyUp(int& key_code, int shift) = 0;
};

class Calculator : public platform::Object {
 public:
  // Shows the calculator modally.
  virtual void Show() = 0;
  // Property `value`: the number on the calculator when it closed.
  virtual double value() = 0;
};

}  // namespace pelmora::services
