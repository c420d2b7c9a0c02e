#pragma once
// CElemX: the blocks, symbols whose whole behaviour is a subcircuit. The
// fixed blocks have two to eight pins; X_CUSTOM has a user-drawn outline
// and X_ZQ9 stands for a complete schematic whose inputs and outputs are
// its pins. Every type has the single model SubCir, so the solver never
// calls the block itself; it adds the type rows, its marks and the custom
// symbol and pin names.

#include "Cmp.h"

#include <vector>

class CParam;

class CElemX : public CCmp {
public:
    // X_ZQ9: the pin names taken from the custom type's input and output
    // lists by UpdateCustom.
    std::vector<AnsiString> m_pin_names;

    static const SElemType m_elemtype[7];  // X_B2, X_B3, X_B4, X_B6, X_B8, X_CUSTOM, X_ZQ9
    static const SElemModel m_models[];

    explicit CElemX(const SElemType* type);
    ~CElemX() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    AnsiString GetPinName(int pin) override;

private:
    // Move to the pin, line to the body's edge, for every pin.
    void AddPinLeads(std::vector<int>& p) const;
};
