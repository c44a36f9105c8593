/*
 * Reads the device record from its table row or from the server's object, and writes the row. Both
 * readers pass through readCommon for the keys the two forms share, then fill in what differs: the
 * id, the company name, the contacts and syncStatus. The document counters stay text all the way
 * through.
 */
#include "models/device.h"

#include "models/fields.h"
#include "utils/bson_id.h"

namespace {
// The fields the row and server forms share under the same keys.
void readCommon(Device &d, const Json &m)
{
    d.uuid = Fields::text(m, "uuid");
    d.shopName = Fields::text(m, "shopName");
    d.currentSell = Fields::text(m, "currentSell");
    d.currentBuy = Fields::text(m, "currentBuy");
    d.currentBond = Fields::text(m, "currentBond");
    d.shopNameEn = Fields::optText(m, "shopNameEn");
    d.regNo = Fields::optText(m, "regNo");
    d.taxNo = Fields::optText(m, "taxNo");
    d.address = Fields::optText(m, "address");
    d.addressEn = Fields::optText(m, "addressEn");
    d.note = Fields::optText(m, "note");
    d.logo = Fields::optText(m, "logo");
    d.taxPerc = Fields::real(m, "taxPerc");
    d.lastClosing = Fields::date(m, "lastClosing");
    d.closeEvery = static_cast<int>(Fields::parsedInt(m, "closeEvery"));
    d.createdAt = Fields::date(m, "createdAt");
    // Device gives lastModified no default of its own, unlike the other records, so a Device that
    // has not been through here holds an invalid date.
    d.lastModified = Fields::dateOrNow(m, "lastModified");
}
} // namespace

Device Device::fromMap(const Json &row)
{
    Device d;
    d.id = Fields::optText(row, "id");
    d.companyName = Fields::text(row, "companyName");
    readCommon(d, row);
    d.contacts = Fields::splitAll(Fields::text(row, "contacts"));
    d.syncStatus = static_cast<int>(Fields::intOrZero(row, "syncStatus"));
    return d;
}

Device Device::fromServer(const Json &object)
{
    // Checked first, so that a value of the wrong shape is reported as such and not as a missing
    // field.
    if (!object.is_object())
        throw RecordFormatError("device is not a map");
    Device d;
    d.id = Fields::optText(object, "_id");
    // The company is required and must be an object, since its name has no other source in the
    // server form. The row keeps that name flat, under "companyName".
    const auto company = object.find("company");
    if (company == object.end() || !company->is_object())
        throw RecordFormatError("field \"company\": missing company");
    d.companyName = Fields::text(*company, "name");
    readCommon(d, object);
    const auto contacts = object.find("contacts");
    // Missing or null contacts leave the list empty. Any other value that is not a list is
    // refused.
    if (contacts != object.end() && !contacts->is_null()) {
        if (!contacts->is_array())
            throw RecordFormatError("field \"contacts\": not a list");
        for (const Json &line : *contacts)
            d.contacts.append(qs(Fields::valueText(line)));
    }
    d.syncStatus = 1;
    return d;
}

Json Device::toMap() const
{
    Json m = Json::object();
    // The fresh id is not kept in the struct, so a device without one gets a different id from
    // each call.
    m["id"] = ss(id ? *id : BsonId::generate());
    m["uuid"] = ss(uuid);
    m["companyName"] = ss(companyName);
    m["shopName"] = ss(shopName);
    m["currentSell"] = ss(currentSell);
    m["currentBuy"] = ss(currentBuy);
    m["currentBond"] = ss(currentBond);
    m["shopNameEn"] = Fields::textOrNull(shopNameEn);
    m["regNo"] = Fields::textOrNull(regNo);
    m["taxNo"] = Fields::textOrNull(taxNo);
    m["taxPerc"] = taxPerc;
    m["address"] = Fields::textOrNull(address);
    m["addressEn"] = Fields::textOrNull(addressEn);
    m["note"] = Fields::textOrNull(note);
    m["logo"] = Fields::textOrNull(logo);
    // The counterpart of the split in fromMap: "a" and "b" are stored as "a,b". The comma is the
    // separator, so a contact holding one reads back as two, and an empty list reads back as one
    // empty line.
    m["contacts"] = ss(contacts.join(QLatin1Char(',')));
    m["lastClosing"] = Fields::dateText(lastClosing);
    m["createdAt"] = Fields::dateText(createdAt);
    m["closeEvery"] = closeEvery;
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}
