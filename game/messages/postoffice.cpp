// The post office: its clerk takes announcements for the news, ordinary
// letters and special requests.
//
// A special request is a worded gesture (an insult, an invitation, flowers,
// a flirt, a kiss, a day on one's island) chosen from the request menu and
// one of its ten phrases, and delivered as a special letter whose address
// line carries "-", the request letter and the sender's handle.  Each player
// may send MailRequestsLeft of them today: one is spent when the request
// reaches the addressing screen and given back only when nobody is found.
// The recipient answers at log-on with a worded reply of their own menu
// (SpecialReply, called by the mail reader).  Both letters are composed in
// memory and appended whole.
#include "game/messages/messages.h"

#include <array>
#include <span>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

// ---------------------------------------------------------------- the clerk

constexpr std::string_view kPostOfficeText[] = {
    "       The smell of paper and glue greets you as you step inside.  Parcels",
    "       of every shape lie scattered about the floor, waiting to be sorted.",
    "       Behind a cluttered counter sits a small man with a monocle, peering",
    "       at a letter held close to his nose.  He looks up, adjusts his glass",
    "       and asks, \"Can I help you?\"",
};

// One table drives both the clerk's screen and the dispatch: PostOffice prints each row's line,
// gathers the keys PostAsk will accept, then looks the pressed key up in the same rows. A new
// service therefore needs just a new row here.
struct PostOfficeRow {
  // Must be upper case, because PostAsk compares it with the upper-cased keystroke.
  char key;
  std::string_view line;
  void (*handler)(Visit&);   // none: back to town
};

// Rows appear on screen in this order. Keys must differ, since PostOffice goes on through the rows
// after running a handler, and a second row with the same key would run as well.
constexpr PostOfficeRow kPostOfficeRows[] = {
    {'M', "`#                    `%(`5M`%)`#ake an Announcement", MakeAnnouncement},
    {'H', "`#                    `%(`5H`%)`#ave a message delivered", WriteMail},
    {'S', "`#                    `%(`5S`%)`!pecial `9Request `%Mail", SpecialRequest},
    {'R', "`#                    `%(`@R`%)`#eturn to town", nullptr},
};

// "`9       Gullwrack: " and the "`7" divider of the post office's screens.
void PostHeader(Visit& v, std::string_view dividerCode = "`7") {
  v.door.ClearScreen();
  WriteColouredLine(v, "`9       Gullwrack: ");
  // The code goes in front of the divider text, so the caller picks the colour of the rule without
  // touching the header line above it.
  WriteColouredLine(v, std::string(dividerCode) + DividerText("=+"));
}

// Reads keys under `prompt` until one of `allowed` (upper-cased), each key
// followed by a line end.
char PostAsk(Visit& v, std::string_view prompt, std::string_view allowed) {
  WriteColoured(v, prompt);
  // The prompt is written once, outside the loop. A key that isn't allowed moves the cursor down a
  // line and the wait starts again, with no message and no second prompt.
  for (;;) {
    const char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    if (KeyInSet(allowed, key)) return key;
  }
}

// The header and divider of the request screens that say no.
void PostRefusal(Visit& v, std::string_view line) {
  MailWritingHeader(v, "`7");
  WriteColouredLine(v, line);
}

// ---------------------------------------------------------------- the requests

struct RequestOption {
  // Shown to the player choosing; carries its own colour code because it follows the coloured key
  // on the menu row.
  std::string_view label;
  // Goes into the letter straight after the sender's trimmed handle, so it has to begin with its
  // own blank: "Bob" plus " `%has Spit on you." gives "Bob `%has Spit on you."
  std::string_view phrase;
};

// Everything that sets one kind of request apart: its row on the main menu, the look and options
// of its own menu, and the letter that marks the mail it produces. The menu code reads these
// fields and has no special cases per kind.
struct RequestKind {
  // Serves as the menu key and also travels in the letter's address line. ReplyMenu switches on
  // the same letters, so changing one here means changing it there too.
  char letter;
  std::string_view menuLine;
  // Colours the divider on the request's own menu; the main request menu uses PostHeader's default
  // instead.
  std::string_view dividerCode;
  // A colour number for SetColour, unlike the neighbouring fields, which hold backquote codes. It
  // takes effect for remark lines, which carry no code of their own.
  int remarkColour;
  // A view of one of the arrays below, which have static storage and so outlast the table. The
  // span also carries the length, so remarks may differ in their number of lines.
  std::span<const std::string_view> remark;
  // Colours just the key character; the parentheses around it are written in "`%" by
  // PostRequestPhrase.
  std::string_view keyCode;
  std::string_view prompt;
  std::string_view nothingLabel;
  // Number of blanks before each option row and the N row. It must not be negative, because it is
  // cast to size_t to build the padding.
  int indent;
  // Index 9 belongs to key 0. Give all ten entries: a shorter list would still compile, leaving
  // empty labels and phrases behind keys that PostRequestPhrase accepts.
  std::array<RequestOption, 10> options;   // keys 1..9, then 0
};

// The remark arrays stand ahead of kRequests because its rows take spans of them.
constexpr std::string_view kEnemiesRemark[] = {
    "       The clerk shakes his head.  \"Not everyone can get along, I suppose.",
    "       Somebody has done you wrong, have they?  What do you want to do to",
    "       them?\"",
};
constexpr std::string_view kBudsRemark[] = {
    "       The clerk smiles.  \"As my old father used to say when the whistle",
    "       blew: the work is done, now find a friend to share the evening with.",
    "       What would you like to do with your friend?\"",
};
constexpr std::string_view kFlirtsRemark[] = {
    "       The clerk's monocle glints.  \"Everyone likes a tasteful flirt now",
    "       and then.  How do you want to show your affection?\"",
};
constexpr std::string_view kFlowersRemark[] = {
    "       \"Ah, everyone loves flowers!  I grow my own out back, you know,",
    "       the finest on the island.  Pick one and I will see it delivered.\"",
};
constexpr std::string_view kDinnerRemark[] = {
    "       The clerk pats his belly.  \"Dinner is my favourite meal of the",
    "       day.  Where would you like me to make the reservations?\"",
};
constexpr std::string_view kKissRemark[] = {
    "       The clerk blushes.  \"Kissing is my favourite activity in all the",
    "       world.  How do you want to kiss them?\"",
};
constexpr std::string_view kIslandRemark[] = {
    "       \"You have become quite a respected islander since you acquired",
    "       your own land.  What do you want them to do on your island?\"",
};

// Row order is the order on the main menu. Letters must be distinct, as FindRequest stops at the
// first match, and N is taken by the way out. As an example, K and then 0 leads to options[9] of
// the kiss row, whose phrase is " `%wants a long passionate kiss and embrace".
constexpr RequestKind kRequests[] = {
    {'E', "`#                    `%(`!E`%)`7nemies", "`%", 7, kEnemiesRemark, "`6", "`7       You decide to: ",
     "`7Nothing Now Thanks", 20,
     {{{"`7Flipped You a Bird!", " `%has flipped you a bird."},
       {"`7Displayed a Full Moon to You!", " `%has displayed a full mood to you."},
       {"`7Spit on You!", " `%has Spit on you."},
       {"`7Sucker Punched You!", " `%has Sucker Punched you."},
       {"`7Thrown Mud on You!", " `%has thrown mud on you."},
       {"`7Screamed an Insult at You!", " `%has screamed an insult at you."},
       {"`7Kicked You in the Groin!", " `%has kicked you in the Groin."},
       {"`7Stomped on Your Foot!", " `%has stomped on your foot."},
       {"`7Slapped You Across the Face!", " `%has slapped you across the face."},
       {"`7Vowed to Fertilize Your Grave!", " `%has vowed to fertilize your grave."}}}},
    {'B', "`#                    `%(`!B`%)`6uds and Friends", "`7", 6, kBudsRemark, "`9", "`6       You decide to: ",
     "`%Nothing Now Thanks", 16,
     {{{"`%(Shake Your Hand)", " `%wants to shake your hand."},
       {"`%(Buy You an Ale at the Gutted Shark)", " `%wants to buy you an ale at the Gutted Shark."},
       {"`%(Buy You a Drink at the Mended Net Tavern)", " `%wants to buy you an ale at the Mended Net Tavern."},
       {"`%(Kick Back at the Beach with You and watch the Babes)", " `%wants to goto the beach and watch the women."},
       {"`%(Talk about the Good Old Days over a Beer)", " `%wants to talk about the good old days with a ale."},
       {"`%(Share an Old Recipe with You over Tea)", " `%wants to share an old recepie with you over tea."},
       {"`%(Kick Back at the Docks with You and watch the Hunks)",
        " `%wants to goto the docks and scope out the Huncks."},
       {"`%(Go to the Beach with You looking for Cool Seashells)", " `%wants to goto the beach and look for seashells."},
       {"`%(Go Shopping in Town with You)", " `%wants to go shopping in town with them."},
       {"`%(Talk about Men over a Tall Mixed Drink, with You)", " `%wants to talk about men over a stoute drink."}}}},
    {'F', "`#                    `%(`!F`%)`#lirts Galore", "`7", 11, kFlirtsRemark, "`#", "`!       You decide to: ",
     "`!Nothing Now Thanks", 16,
     {{{"`!(WINK)", " `%is flirting...`@(Wink)"},
       {"`!(Blowing a Kiss)", " `%is flirting...`@(Blowing a kiss)"},
       {"`!(SMILE)", " `%is flirting...`@(Smiling at you)"},
       {"`!(Tipping Hat)", " `%is flirting...`@(Tipping hat to you)"},
       {"`!(Bowing Low)", " `%is flirting...`@(Bowing Low)"},
       {"`!(Curtseying)", " `%is flirting...`@(Curtsying)"},
       {"`!\"You Look lovely Today\"", " `%is flirting...`@\"You look lovely today.\""},
       {"`!\"How about Dinner Sometime?\"", " `%is flirting...`@\"How about dinner sometime?\""},
       {"`!(Seductively Rolling Tongue Across Lips)", " `%is flirting `@(Slowly rolling tongue across lips)"},
       {"`!(Whispering in Your Ear)", " `%is flirting...`@(Whispersing in your ear)"}}}},
    {'S', "`#                    `%(`!S`%)`@ay it with Flowers", "`7", 2, kFlowersRemark, "`0",
     "`2       You decide to: ", "`5Nothing Now Thanks", 16,
     {{{"`7Black Orchid", " `%has sent you..`7Black Orchid"},
       {"`2Wilted Weed Bouquet", " `%has sent you..`2Wilted Weed Bouquet"},
       {"`%A`@z`%a`4l`%e`@a `%Cluster", " `%has sent you..`%A`@z`%a`4l`%e`@a `%Cluster"},
       {"`$Da`7i`$sy", " `%has sent you..`$Da`7i`$sy"},
       {"`#Friend`3Ship `0Bouquet", " `%has sent you.. `#Friend`3Ship  `0Bouquet"},
       {"`!Carnation `%Bouquet", " `%has sent you..`!Carnation `%Bouquet"},
       {"`@Chrysanthemum `#Bouquet", " `%has sent you..`@Chrysanthemum `#Bouquet"},
       {"`$Yellow Rose  `2-`0<`2-`$@", " `%has sent you..`$Yellow Rose  `2-`0<`2-`$@"},
       {"`%White Rose   `2-`0<`2-`%@", " `%has sent you..`%White Rose   `2-`0<`2-`%@"},
       {"`0Dozen `4Red Roses  `2---`0<`2--`0<`4@", " `%sends you..`012 `4Red Roses `2---`0<`2--`0<`4@"}}}},
    {'D', "`#                    `%(`!D`%)`9inner at 8", "`7", 3, kDinnerRemark, "`3", "`2       You decide to: ",
     "`%Nothing Now Thanks", 16,
     {{{"`%My Place, Ill Cook You a Fine Meal", " `%\"Have dinner at my place, Ill cook a fine meal\""},
       {"`%Gutted Shark Tavern", " `%\"Let me take you to dinner at the Gutted Shark\""},
       {"`%Native Village", " `%\"Would you like to dine at the Native Village?\""},
       {"`%Picnic on the Docks", " `%\"How about joining me on a Picnic on the Doc?\""},
       {"`%Lunch on My Ship", " `%\"Please have lunch with me on my ship?\""},
       {"`%Sunset Picnic at Beach", " `%\"I have prepared a sunset Picnic on the Beac\""},
       {"`%Chi Wungs Oriental Buffet", " `%\"Lets goto Chi Wungs Oriental Buffet for lunch\""},
       {"`%Mended Net Tavern", " `%\"I would enjoy takeing you to the Mended Net\""},
       {"`%Bobs Fine Wine and ShellFish", " `%\"Join me at Bobs fine wine and ShellFish\""},
       {"`4Red `%Hot `4Lobsters", " `%\"I have reservations at Red Hot Lobster\""}}}},
    {'K', "`#                    `%(`!K`%)`$iss Me Darling", "`7", 5, kKissRemark, "`#", "`5       You decide to: ",
     "`%Nothing Now Thanks", 16,
     {{{"`@A Kiss on the Hand", " `%wants a kiss on the hand."},
       {"`@A Kiss on the Cheek", " `%wants a kiss on the cheek."},
       {"`@A Peck on the Lips", " `%wants a kiss on the lips."},
       {"`@A Long Bruising Closed Mouth Kiss", " `%wants a long bruising Closed Mouth Kiss"},
       {"`@A Long kiss with a little Tongue", " `%wants a kiss with a little tongue"},
       {"`@A Short French Kiss", " `%wants a short french kiss"},
       {"`@A Long Sloppy French Kiss", " `%wants a long sloppy french kiss"},
       {"`@A Goodnight Kiss", " `%wants a goodnight kiss"},
       {"`@A Long Wet Kiss with Moderate Roaming Hands", " `%wants a long wet kiss with roaming hands"},
       {"`@A Long passionate Kiss and Embrace", " `%wants a long passionate kiss and embrace"}}}},
    {'C', "`#                    `%(`!C`%)`1ome Out to My Island", "`7", 15, kIslandRemark, "`2",
     "`%       You decide to: ", "`0Nothing Now Thanks", 16,
     {{{"`0See How Beautiful it is", " `%..\"Come see how beautiful my island is\""},
       {"`0Take a Tour of It", " `%..\"Come take a tour of my island\""},
       {"`0Visit Native Friends", " `%..\"Come visit my native friends on my isle\""},
       {"`0Enjoy a Picnic on the Beach", " `%..\"Come enjoy a Picnic on my island with me\""},
       {"`0Enjoy a Wonderful Dinner in the Cabin", " `%..\"Come enjoy a dinner in my cabin\""},
       {"`0Spend the Day", " `%..\"Come spend the day on my island with me\""},
       {"`0Take a Sunset Cruise on My Ship", " `%..\"Come take a sunset cruise on my ship\""},
       {"`0Spend the Evening", " `%..\"Come spend the evening on my island\""},
       {"`0Spend the Night", " `%..\"Come spend the night on my island\""},
       {"`0Spend the Week", " `%..\"Come spend the Week on my island with me\""}}}},
};

// First line of a special letter, with the worded gesture right below it.
constexpr std::string_view kSpecialBanner = "`%**********`3********** `@SPECIAL DELIVERY `3**********`%**********";
// Heads the reply proper. When the replier quotes the request, the quoted lines come before this
// banner, so it need not be the letter's first line.
constexpr std::string_view kReplyBanner = "`@~~~~~~~~~`3~~~~~~~~~`%SPECIAL DELIVERY REPLY`3~~~~~~~~~`@~~~~~~~~~";
// Holds no margin or colour; both users put the seven blanks in front themselves.
constexpr std::string_view kNotSent = "You decide not to send a message at this time";

// The result points into the constant table and stays valid for the whole run. Null means that no
// row has the letter, which SpecialRequest answers by showing the menu again.
const RequestKind* FindRequest(char letter) {
  for (const RequestKind& kind : kRequests)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

// Draws the screen and reads nothing; SpecialRequest asks for the key. The counts are taken from
// the stats at each drawing, so they are current whenever the loop there comes round.
void PostRequestMenu(Visit& v) {
  PostHeader(v);
  v.door.SetColour(13);
  WriteColouredLine(v, "       At the mention of special requests the little clerk perks up.  He");
  WriteColouredLine(v, "       reaches under the counter and brings out a worn leather ledger,");
  WriteColouredLine(v, "       thumbs through its dog-eared pages and screws his monocle in a");
  WriteColouredLine(v, "       little tighter.  \"Special requests, is it?  Now then, what exactly");
  WriteColouredLine(v, "       are you looking for?\"");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`#       You have `%" + LongToText(GetStat(v, Stat::MailRequestsLeft)) +
                           "`# Special Requests of `%" + LongToText(GetStat(v, Stat::MailRequestsPerDay)));
  WriteColouredLine(v, "");
  for (const RequestKind& kind : kRequests) WriteColouredLine(v, kind.menuLine);
  // Written by hand because no RequestKind stands behind it. SpecialRequest adds the matching "N"
  // to the accepted keys.
  WriteColouredLine(v, "`#                    `%(`@N`%)`%othing Now Thanks");
  WriteColouredLine(v, "");
}

// A request's own menu; the chosen phrase, or nothing for N.
std::optional<std::string_view> PostRequestPhrase(Visit& v, const RequestKind& kind) {
  PostHeader(v, kind.dividerCode);
  v.door.SetColour(kind.remarkColour);
  for (std::string_view line : kind.remark) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  // The padding is built once and shared by the ten options and the N row, which keeps their keys
  // in one column.
  const std::string indent = "`7" + std::string(static_cast<size_t>(kind.indent), ' ');
  for (size_t i = 0; i < kind.options.size(); ++i) {
    // Indexes 0 to 8 become keys 1 to 9, and index 9 becomes 0, so that each option needs a single
    // keystroke.
    const char key = i == 9 ? '0' : static_cast<char>('1' + i);
    WriteColouredLine(v, indent + "`%(" + std::string(kind.keyCode) + key + "`%)" + std::string(kind.options[i].label));
  }
  WriteColouredLine(v, indent + "`%(`@N`%)" + std::string(kind.nothingLabel));
  WriteColouredLine(v, "");
  // The fixed key list relies on options holding exactly ten entries; a change to the array's size
  // has to be matched here and in the index sum below.
  const char key = PostAsk(v, kind.prompt, "1234567890N");
  if (key == 'N') return std::nullopt;
  // Reverses the numbering used for the menu: '3' - '1' is 2, so key 3 picks options[2], while 0
  // picks options[9]. The returned view refers to constant text, so the caller may keep it.
  return kind.options[key == '0' ? 9 : static_cast<size_t>(key - '1')].phrase;
}

// Addresses and sends a special letter whose request line is made; the
// request has been spent already.
void PostSendSpecial(Visit& v, const RequestKind& kind, const std::string& requestLine) {
  // SpecialRequest has taken one request off the count before this runs, so each way out must
  // either give it back or leave it spent. An unknown name, the player's own name and a failed
  // delivery give it back; giving up at the typing doesn't.
  MailWritingHeader(v, "`6");
  v.door.SetColour(11);
  WriteColouredLine(v, "       The old man smirks and dips his pen in the ink.  \"And who should");
  WriteColouredLine(v, "       this go to?\" he asks, and hands you a strip of paper to write the");
  WriteColouredLine(v, "       name on.");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter NAME : ");
  const std::string typed = v.door.ReadLine(20);
  const std::optional<int> to = MatchPlayerByTyped(v, v.count, typed);
  // No letter has been started at this point, so giving the request back is all there is to undo.
  if (!to) {
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       The old man looks at the piece of paper...");
    WriteColouredLine(v, "       \"Sorry, I dont think I know this persn.\"");
    AddStat(v, Stat::MailRequestsLeft, 1);
    Pause(v);
    return;
  }
  // The name did match, but it is the sender's own slot; this counts as not sent and the request
  // is returned as well.
  if (*to == v.slot) {
    WriteColouredLine(v, "       Sorry, you cannot send something to yourself");
    AddStat(v, Stat::MailRequestsLeft, 1);
    Pause(v);
    return;
  }
  // The fixed opening is the banner, the worded gesture and two blank lines. The sender's own
  // words, if there are any, go below it.
  std::vector<std::string> letter{std::string(kSpecialBanner), requestLine, "", ""};
  // Answering no doesn't cancel anything: the gesture goes out by itself.
  if (AskYesNo(v, "`7       \"Would you like to say anything else along with this? (Y/N): \"")) {
    WriteColouredLine(v, "`7       BLANK LINE QUITS (YOU MAY USE COLOR CODES)");
    std::vector<std::string> typedLines = TypeLetterLines(v);
    // Having said yes and then typed nothing drops the whole letter, gesture included. This path
    // has no AddStat, so the request stays spent.
    if (typedLines.empty()) {
      // Affects the colour of the next line and nothing else: with a mailbox there it starts with
      // "`7", otherwise it keeps the colour in force.
      const bool existed = MailboxThere(v, *to);
      WriteColouredLine(v, std::string(existed ? "`7" : "") + "       " + std::string(kNotSent));
      Pause(v);
      return;
    }
    letter.insert(letter.end(), typedLines.begin(), typedLines.end());
  }
  const std::string& own = GetName(v.roster, v.slot, NameField::Handle);
  // For a kiss from Bob the address line is "-KBob": the dash marks a special request, K selects
  // the reply menu, and the rest is the handle to answer. The dash is made a std::string first
  // because adding a char to a bare literal would move a pointer instead of joining text.
  CloseLetter(letter, own, std::string("-") + kind.letter + own);
  if (!DeliverLetter(v, *to, letter)) {
    // Nobody received it: the request is not spent.
    AddStat(v, Stat::MailRequestsLeft, 1);
    // Runs after the refund, so the count is already right when the player is told.
    MailNotDelivered(v);
  }
}

// ---------------------------------------------------------------- the replies

struct ReplyOption {
  // Stated for each row instead of being worked out from the position, since a menu can run past
  // ten choices: the flirts go on from 0 to A.
  char key;
  // Seen by the replier alone; what reaches the other player is the phrase. It has no colour code
  // and takes the "`%" that ReplyPhrase writes at the start of the row.
  std::string_view label;
  std::string_view phrase;   // empty: the replier's own words
};

// Key 4 has an empty phrase, which makes ReplyPhrase ask for the words.
constexpr ReplyOption kReplyBuds[] = {
    {'1', "\"Drop Dead!\"", " `%has Replied \"Drop Dead!\""},
    {'2', "\"What Can it hurt?\"", " `%has Replied \"What Can it hurt?\""},
    {'3', "\"Sounds Great, See you there!\"", " `%has Replied \"Sounds Great, See you there!\""},
    {'4', "OTHER (you make own response)", ""},
};
constexpr ReplyOption kReplyFlowers[] = {
    {'1', "Refuse to accept the Flowers", " `%has Replied \"Drop Dead!\""},
    {'2', "Accept the flowers out of Politeness", " `%has Replied \"What Can it hurt?\""},
    {'3', "Excitedly Accept the Flowers", " `%has Replied \"Sounds Great, See you there!\""},
};
// Eleven choices, so the letter A follows the digits. It is upper case to match what PostAsk
// returns.
constexpr ReplyOption kReplyFlirts[] = {
    {'1', "(Smile)", " `%has Smiled"},
    {'2', "(Blush)", " `%has Blushed"},
    {'3', "(Bow)", " `%has Bowed"},
    {'4', "(Curtsey)", " `%has Curtseyed"},
    {'5', "(Gag)", " `%has Gagged"},
    {'6', "(Run away)", " `%has Run off"},
    {'7', "(Ignore them)", " `%has Ignored You"},
    {'8', "\"Kiss Off\"", " `%has replied \"Kiss Off\""},
    {'9', "\"Why Thank You\"", " `%has replied \"Why Thank You\""},
    {'0', "\"See you around\"", " `%has replied \"See you around\""},
    {'A', "OTHER (you create)", ""},
};
// Each row here has a phrase, as in the kiss and island menus below, so these replies never ask
// for typed words.
constexpr ReplyOption kReplyDinner[] = {
    {'1', "Bluntly Refuse the invitation", " `%has Bluntly Refused your invitation"},
    {'2', "Ignore the invitation", " `%has ignored your invitation"},
    {'3', "Politely Refuse the invitation", " `%has Politely refuseed your invitation"},
    {'4', "Ask for a raincheck", " `%has asked for a raincheck"},
    {'5', "Politely accept the invitation", " `%has Politely accepted your invitation"},
    {'6', "Graciously accept the invitation", " `%has Graciously accepted your invitation"},
};
constexpr ReplyOption kReplyKiss[] = {
    {'1', "Turn them down cold", " `%has Turned you down cold"},
    {'2', "Politely refuse", " `%has Politely refused"},
    {'3', "Lovingly accept", " `%has Lovingly accepted"},
    {'4', "\"Yes! Yes!.. Kiss ME!\"", " `%has replied \"Yes! Yes!.. Kiss ME!\""},
    {'5', "\"Oh, Yes Baby! Kiss Me NOW!\"", " `%has replied \"Oh, Yes Baby! Kiss Me NOW!\""},
};
constexpr ReplyOption kReplyIsland[] = {
    {'1', "Flately Refuse", " `%has Flately refused"},
    {'2', "Ask for a raincheck", " `%has Asked for a raincheck"},
    {'3', "Politely Refused", " `%has politely refused"},
    {'4', "Politely Accept", " `%has politely accepted"},
    {'5', "Elatedly Accept", " `%has elatedly accepted"},
};

// The reply menu of a request letter; empty for the Enemies, who get none.
std::span<const ReplyOption> ReplyMenu(char code) {
  // The cases are the letters of kRequests. A request kind added there without a case here still
  // gets its reply letter, but with no menu and an empty reply line.
  switch (code) {
    case 'B': return kReplyBuds;
    case 'S': return kReplyFlowers;
    case 'F': return kReplyFlirts;
    case 'D': return kReplyDinner;
    case 'K': return kReplyKiss;
    case 'C': return kReplyIsland;
    // Besides E, a code that matches no request also ends here, and SpecialReply then skips the
    // choice and goes on to the optional words.
    default: return {};
  }
}

// The phrase the replier chooses from the menu (or types).
std::string ReplyPhrase(Visit& v, std::span<const ReplyOption> menu) {
  // Gathered while the rows are printed, so the accepted keys and the visible ones cannot drift
  // apart. The menu must not be empty, or PostAsk would have no key to accept; SpecialReply tests
  // for that before calling.
  std::string keys;
  for (const ReplyOption& option : menu) {
    WriteColouredLine(v, "`%       " + std::string(1, option.key) + ". " + std::string(option.label));
    keys.push_back(option.key);
  }
  WriteColouredLine(v, "");
  const char key = PostAsk(v, "`%       Enter Choice: ", keys);
  for (const ReplyOption& option : menu) {
    if (option.key != key) continue;
    if (!option.phrase.empty()) return std::string(option.phrase);
    WriteColoured(v, "`%       Enter Response: ");
    // The typed words are wrapped to read like the fixed phrases, leading blank included. An empty
    // line is accepted too and yields " `%has replied \"\"".
    return " `%has replied \"" + v.door.ReadLine(30) + "\"";
  }
  // PostAsk hands back a key from this very menu, so the loop returns first; this line gives the
  // function a value on its remaining path.
  return {};
}

}  // namespace

void PostOffice(Visit& v) {
  // Each pass draws the whole screen afresh, since the handlers leave their own text on it. The
  // row without a handler is the way out of the loop.
  for (;;) {
    PostHeader(v);
    v.door.SetColour(13);
    for (std::string_view line : kPostOfficeText) WriteColouredLine(v, line);
    WriteColouredLine(v, "");
    std::string keys;
    for (const PostOfficeRow& row : kPostOfficeRows) {
      WriteColouredLine(v, row.line);
      keys.push_back(row.key);
    }
    WriteColouredLine(v, "");
    const char key = PostAsk(v, "`#       You decide to: ", keys);
    for (const PostOfficeRow& row : kPostOfficeRows) {
      if (row.key != key) continue;
      // Has to come before the call, as calling a null function pointer is undefined.
      if (!row.handler) return;
      row.handler(v);
    }
  }
}

void SpecialRequest(Visit& v) {
  // Tested once on entry, which is enough because a call sends at most one request. Zero left, or
  // less, is refused before the menu appears.
  if (GetStat(v, Stat::MailRequestsLeft) < 1) {
    PostRefusal(v, "`7       Im sorry... You are out of Special Mail requests for the day.");
    WriteColouredLine(v, "`7       You have " + LongToText(GetStat(v, Stat::MailRequestsPerDay)) +
                             " special requests per day.");
    Pause(v);
    return;
  }
  // Backing out of a request's own menu, or asking for an island visit without an island, comes
  // back to this menu. N leaves, and so does one trip through the addressing screen, whatever its
  // outcome.
  for (;;) {
    PostRequestMenu(v);
    const char letter = PostAsk(v, "`#       You decide to: ", std::string(kRequestLetters) + "N");
    if (letter == 'N') return;
    // Checked before the island menu opens, so a player without land sees none of its phrases and
    // loses no request.
    if (letter == 'C' && GetStat(v, Stat::IslandOwned) != 1) {
      PostHeader(v);
      WriteColouredLine(v, "`#       Im sorry, you have no island at this time!");
      Pause(v);
      continue;
    }
    const RequestKind* kind = FindRequest(letter);
    // The accepted keys come from kRequestLetters and the rows from kRequests; a letter found just
    // in the first would otherwise be followed through a null pointer.
    if (!kind) continue;
    const std::optional<std::string_view> phrase = PostRequestPhrase(v, *kind);
    if (!phrase) continue;
    // The handle is trimmed so that padding doesn't open a gap before the phrase, which brings its
    // own single blank.
    const std::string requestLine = TrimRight(GetName(v.roster, v.slot, NameField::Handle)) + std::string(*phrase);
    // Spent after the phrase is chosen, so browsing the menus costs nothing. With 3 left the count
    // drops to 2 here, and an unknown name in PostSendSpecial puts it back to 3.
    AddStat(v, Stat::MailRequestsLeft, -1);
    PostSendSpecial(v, *kind, requestLine);
    return;
  }
}

void SpecialReply(Visit& v, std::string_view handle, char code, const std::vector<std::string>& quote) {
  const std::optional<int> sender = SlotOfHandle(v, handle);
  // The letter may have outlived its sender's place in the game, so the slot is looked up before
  // anything is asked. Without one, no menu is shown and no reply is written.
  if (!sender) {
    WriteColouredLine(v, "Sorry, Unable to locate player");
    WriteColouredLine(v, "They have probably left the island");
    Pause(v);
    return;
  }
  // Used further down to choose between "(Y/N)" and "[Y/N]" in the question; it has no bearing on
  // whether or how the reply is delivered.
  const bool existed = MailboxThere(v, *sender);
  MailWritingHeader(v, "`7");
  WriteColouredLine(v, "`9       YOU REPLY: ");
  WriteColouredLine(v, "");
  const std::string& own = GetName(v.roster, v.slot, NameField::Handle);
  std::string replyLine;
  // For a request without a menu replyLine stays empty, and the letter carries a blank line where
  // the phrase would stand.
  if (std::span<const ReplyOption> menu = ReplyMenu(code); !menu.empty()) replyLine = TrimRight(own) + ReplyPhrase(v, menu);

  // Two lists, because the quote goes above the banner and the replier's own words go below it,
  // though both are collected before the banner is added.
  std::vector<std::string> letter;
  std::vector<std::string> said;
  const std::string_view question = existed
                                        ? "`7       \"Would you like to say anything in response? (Y/N): \""
                                        : "`7       \"Would you like to say anything in response? [Y/N]: \"";
  // No here means no extra words; the phrase chosen above is still sent.
  if (AskYesNo(v, question)) {
    if (AskYesNo(v, "`7       QUOTE WHAT THEY SAID? [Y/N]")) {
      for (const std::string& line : quote) {
        WriteColoured(v, "       ");
        WriteColouredLine(v, line);
        // The line is stored as it came; the seven-blank margin is for the screen.
        letter.push_back(line);
      }
      // Keeps a blank line between the quote and the banner.
      letter.emplace_back();
    }
    WriteColouredLine(v, "`7       BLANK LINE QUITS (YOU MAY USE COLOR CODES)");
    said = TypeLetterLines(v);
    // Unlike in PostSendSpecial, typing nothing doesn't stop the letter. A stock line takes the
    // place of the missing words, and the quote and the chosen phrase go out with it.
    if (said.empty()) {
      WriteColouredLine(v, "       " + std::string(kNotSent));
      Pause(v);
      said = {"      They have decided not to reply!", ""};
    }
  }
  // A full reply reads: quote, blank line, banner, phrase, two blank lines, own words. Without a
  // quote the banner comes first.
  letter.emplace_back(kReplyBanner);
  letter.push_back(replyLine);
  letter.emplace_back();
  letter.emplace_back();
  letter.insert(letter.end(), said.begin(), said.end());
  // The address is the plain handle, with no dash or request letter, so the reply isn't marked as
  // a special request in its turn.
  CloseLetter(letter, own, own);
  // Replies take nothing off MailRequestsLeft, so a failed delivery has nothing to give back.
  if (!DeliverLetter(v, *sender, letter)) MailNotDelivered(v);
}
