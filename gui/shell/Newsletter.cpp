#include "Newsletter.h"

#include "HttpClient.h"
#include "QtText.h"
#include "Version.h"
#include "globalsCipher.h"

void SendSubscribeRequest(const AnsiString& serviceAddress, const AnsiString& email)
{
    AnsiString base = serviceAddress.Trim();
    // "http://host/" and "http://host" name the same service.
    while (!base.IsEmpty() && base.str().back() == '/')
        base.SetLength(base.Length() - 1);
    const AnsiString address = email.Trim();
    if (base.IsEmpty() || address.IsEmpty())
        return;
    AnsiString key;
    key.sprintf("1 %i.%i.%i.%i ", kZq9Version, kZq9Revision, kZq9Core, kZq9Build);
    key += address;
    // The key is hexadecimal, so the address needs no escaping.
    ui::HttpGet(ui::toQ(base + "/subscribe?key=" + str_to_hex(key)));
}
