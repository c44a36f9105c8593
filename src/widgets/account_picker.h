#pragma once

#include "models/account.h"
#include "widgets/searchable_picker.h"

// The searchable picker over accounts that the finance screens share: an entry shows a
// round badge with the account's whole number (a pill for a long one), its name, its
// balance with the currency symbol and its whole number in a tag; the field shows the
// chosen account's name, and an entry counts as the chosen one when its name is the
// chosen account's name.
namespace AccountPicker {

using Picker = SearchablePicker<Account>;

Picker *create(Picker::EntriesFn entries, QWidget *parent = nullptr);
void paintEntry(QPainter &painter, const QRect &rect, const Account &account, const PickerEntryState &state);

} // namespace AccountPicker
