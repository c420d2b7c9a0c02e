/*
 * Fetches a display picture by running a list of commands chosen by maker. ReadScopeShot opens the
 * sessions and closes them again; between the two, ReadScopeShotOpen sends the steps in order,
 * skips the block header where maker 2 sends one, and reads the image. The last step of a list is
 * the raw one, whose answer is binary and so must not go through SendCommand, which would take it
 * as a text reply.
 */
#include "ScopeShot.h"

#include "ScopeBlock.h"
#include "ScopeSession.h"

namespace {

struct SScopeShotStep {
    const char* command;
    bool raw;  // written as it stands, the image follows
};

// The steps of a maker's request, "black" choosing the first command.
std::vector<SScopeShotStep> ScopeShotSteps(int maker, bool black)
{
    switch (maker) {
    case 2:
        return {{black ? ":HARD:INKS OFF" : ":HARD:INKS ON", false}, {":DISP:DATA? PNG,COL", true}};
    case 3:
        // The order matters: colours and format are set before the save, and the file is read back
        // last. The four backslashes in the source put two into the text sent.
        return {{black ? ":SAVE:IMAGE:INKS 0" : ":SAVE:IMAGE:INKS 1", false},
                {":SAVE:IMAGE:FILEFORMAT PNG", false},
                {":SAVE:IMAGE \"e:\\\\temp.png\"", false},
                {":FILESYSTEM:DIR?", false},
                {":FILESYSTEM:READFILE \"e:\\\\temp.png\"", true}};
    case 4:
        return {{black ? ":HARDC:PALETTE COLOR" : ":HARDC:PALETTE INKS", false},
                {":HARDC:FILENAME \"c:\\\\temp.png\"", false},
                {":EXPORT:FORMAT PNG", false},
                {":HARDC START", false},
                {":FILESYSTEM:READFILE \"c:\\\\temp.png\"", true}};
    case 5:
        return {{black ? "HCSU DEV,PNG,FORMAT,LANDSCAPE,DEST,REMOTE,AREA,GRIDAREAONLY,BCKG,BLACK"
                       : "HCSU DEV,PNG,FORMAT,LANDSCAPE,DEST,REMOTE,AREA,GRIDAREAONLY,BCKG,WHITE",
                 false},
                {"SCDP", true}};
    default:
        return {};
    }
}

// ReadRaw does not log, so a failed read is reported here. A successful status that brings no byte
// counts as a failure too.
bool ScopeShotByte(CScopeSession& session, unsigned char& byte)
{
    ViUInt32 got = 0;
    if (session.ReadRaw(&byte, 1, got) >= 0 && got == 1)
        return true;
    return session.ReadStatus(-1);
}

// The block header before an Agilent image; its length is not needed, the
// image is read to the reply's end.
bool SkipScopeShotHeader(CScopeSession& session)
{
    unsigned char byte = 0;
    if (!ScopeShotByte(session, byte))
        return false;
    if (byte != '#')
        return session.ReadStatus(-1);
    if (!ScopeShotByte(session, byte))
        return false;
    // The digit tells how many length digits follow, so "#0", which gives none, is refused.
    if (byte < '1' || byte > '9')
        return session.ReadStatus(-1);
    // For "#800012345" the count is 8, and the eight bytes "00012345" are dropped, leaving the
    // read at the first image byte. The count is taken before byte is overwritten.
    for (int i = byte - '0'; i > 0; --i)
        if (!ScopeShotByte(session, byte))
            return false;
    return true;
}

ScopeShotEnd ReadScopeShotOpen(CScopeSession& session, bool black, std::vector<unsigned char>& image)
{
    const int maker = session.m_maker;
    // This maker has no steps, so without the check the code would wait for an image nobody asked
    // for.
    if (maker == 1) {
        session.Log("Screenshot not supported for this instrument");
        return ScopeShotEnd::Failed;
    }
    if (!session.SetTimeOut(5000))
        return ScopeShotEnd::Failed;
    for (const SScopeShotStep& step : ScopeShotSteps(maker, black)) {
        if (!step.raw) {
            if (!session.SendCommand(step.command, true))
                return ScopeShotEnd::Failed;
            // The directory reply is tested before the file is read back. A reply of just two
            // quotes has length 2 and ends here as NoDrive.
            if (maker == 3 && session.GetReadStr().Length() < 4 && AnsiString(step.command) == ":FILESYSTEM:DIR?")
                return ScopeShotEnd::NoDrive;
            continue;
        }
        session.Log(step.command);
        if (!session.WriteRaw(step.command))
            return ScopeShotEnd::Failed;
    }
    if (maker == 2 && !SkipScopeShotHeader(session))
        return ScopeShotEnd::Failed;
    if (!ReadScopeImage(session, image) || !session.SetTimeOut(500))
        return ScopeShotEnd::Failed;
    return ScopeShotEnd::Image;
}

}  // namespace

ScopeShotEnd ReadScopeShot(CScopeSession& session, bool blackBackground, std::vector<unsigned char>& image)
{
    image.clear();
    if (!session.m_visa)
        return ScopeShotEnd::Silent;
    if (!session.Connect())
        return ScopeShotEnd::Failed;
    // Connect has succeeded without opening anything in this case, so there is nothing to
    // disconnect.
    if (session.m_maker == 0) {
        session.Log("OK");
        return ScopeShotEnd::Ok;
    }
    const ScopeShotEnd end = ReadScopeShotOpen(session, blackBackground, image);
    // The inner function returns from many places; closing here covers all of them, and a raised
    // time-out ends with the session. Use image only when the result is Image.
    session.Disconnect();
    return end;
}
