// Carried items and found weapons changing hands, and the swap question.
//
// Every way an item reaches a carried slot (the pirate skeleton's trinket,
// the old man's table, the fortune teller's lucky items, the black market,
// the church's holy items, Chief Woopom's chest and his pipe's dream)
// goes through PutItemInSlot, and every weapon taken up as found through
// TakeWeapon, so that the old bonus always comes off before the new one goes
// on and Skill, Knowledge and the other raised words stay true.  The
// arithmetic is the roster's, which saturates and ignores a code that names
// no word.
//
// ItemOffer is the question the sellers ask: swap into the first slot, trade
// into the second, or leave it; the texts and colours belong to the seller.
#include "game/town/town.h"

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit/visit.h"

namespace {

struct ItemOfferLook {
  int keyColour;
  int labelColour;
  const char* swapLead;    // before the item name, or the whole S label
  const char* tradeLead;
  bool namesItem;          // the S and T labels name the item
  const char* swapTail;    // after the item name
  char thirdKey;
  const char* thirdLabel;
  const char* prompt;
  const char* decline;
};

const ItemOfferLook& ItemOfferLookOf(ItemOfferUse use) {
  static const ItemOfferLook kTrinket{1, 7, "wap the ", "rade the ", true, "`7 with your ", 'F',
                                      "orget it.. I like what I have for now.",
                                      "       Enter Choice: (s/t/F) ",
                                      "       You decide to leave the item alone."};
  static const ItemOfferLook kGarment{1, 7, "wap the ", "rade the ", true, " with your ", 'F',
                                      "orget it.. I like what I have for now.",
                                      "       Enter Choice: (s/t/L) ",
                                      "       You decide to leave the item alone."};
  static const ItemOfferLook kOldMan{1, 7, "wap the ", "rade the ", true, " with your ", 'F',
                                     "orget it.. I like what I have for now.",
                                     "       Enter Choice: (s/t/F) ",
                                     "       You decide to keep what you have."};
  static const ItemOfferLook kLucky{7, 2, "wap it with your ", "rade it with your ", false, "",
                                    'K', "eep it old woman, I dont want it",
                                    "       Enter Choice: (s/t/L)",
                                    "       You decide to let the old woman keep her junk!"};
  static const ItemOfferLook kChiefs{7, 2, "wap it with your ", "rade it with your ", false, "",
                                     'L', "eave it in the corner", "       Enter Choice: (s/t/L)",
                                     "       You decide to leave it in the corner."};
  switch (use) {
    case ItemOfferUse::BuyTrinket: return kTrinket;
    case ItemOfferUse::BuyGarment: return kGarment;
    case ItemOfferUse::TradeWithOldMan: return kOldMan;
    case ItemOfferUse::ChiefsFind: return kChiefs;
    case ItemOfferUse::BuyLuckyItem: break;
  }
  return kLucky;
}

void ItemOfferRow(Visit& v, const ItemOfferLook& look, char key, const std::string& label,
                  const std::string* carried) {
  v.door.SetColour(6);
  v.door.WriteText("       (");
  v.door.SetColour(look.keyColour);
  v.door.WriteText(std::string(1, key));
  v.door.SetColour(6);
  v.door.WriteText(")");
  v.door.SetColour(look.labelColour);
  if (!carried) {
    WriteColouredLine(v, label);
    return;
  }
  WriteColoured(v, label);
  v.door.SetColour(15);
  WriteColouredLine(v, *carried);
}

}  // namespace

void PutItemInSlot(Visit& v, int itemSlot, const OfferedItem& item) {
  PutItem(v.roster, v.slot, itemSlot, item.name, item.bonus, item.code);
}

void TakeWeapon(Visit& v, const OfferedWeapon& weapon) {
  SetPaddedName(v, NameField::WeaponName, weapon.name);
  SetStat(v, Stat::WeaponIndex, weapon.index);
  SetStat(v, Stat::WeaponClass, weapon.weaponClass);
  ChangeWeaponBonus(v.roster, v.slot, weapon.bonus);
}

int ItemOffer(Visit& v, const OfferedItem& item, ItemOfferUse use, int32_t price) {
  const ItemOfferLook& look = ItemOfferLookOf(use);
  auto label = [&](const char* lead) {
    return look.namesItem ? std::string(lead) + item.name + look.swapTail : std::string(lead);
  };
  WriteColouredLine(v, "");
  const std::string item1 = GetName(v, NameField::Item1);
  const std::string item2 = GetName(v, NameField::Item2);
  ItemOfferRow(v, look, 'S', label(look.swapLead), &item1);
  ItemOfferRow(v, look, 'T', label(look.tradeLead), &item2);
  ItemOfferRow(v, look, look.thirdKey, look.thirdLabel, nullptr);
  WriteColouredLine(v, "");
  v.door.SetColour(10);
  WriteColoured(v, look.prompt);
  const char key = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  if (key == 'S' || key == 'T') {
    if (price > 0) AddPurse(v, Purse::Gold, -int64_t{price});
    const int itemSlot = key == 'S' ? 1 : 2;
    PutItemInSlot(v, itemSlot, item);
    return itemSlot;
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, look.decline);
  return 0;
}
