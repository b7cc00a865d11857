/*
 * Declares the command line of the identity service and carries out its account and friendship
 * commands. AddIdentityOptions ties the options to one IdentityOptions, which parsing fills;
 * afterwards IdentityCommandChosen tells whether a command was given, and RunIdentityCommand works
 * out which one and runs it on the database. Changes made through Accounts return an empty string
 * on success and an error sentence otherwise; Fail prints such a sentence to standard error and
 * gives exit code 1.
 */
#include "server/identity_cli.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "server/accounts.h"

namespace zws {
namespace {

// The first line of the file ("-": standard input), without its line end.
bool ReadPassword(const std::string& path, std::string& out, std::string& error) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path);
    if (!file) {
      error = "cannot read the password file " + path;
      return false;
    }
    in = &file;
  }
  // Empty input is no error here: out is cleared and the empty password goes on to Accounts.
  if (!std::getline(*in, out)) out.clear();
  // getline removes only the newline, so a file with Windows line ends would otherwise leave a
  // carriage return as part of the password.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool ReadFile(const std::string& path, std::string& out) {
  // Binary mode keeps a picture's bytes unchanged on platforms that translate line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "zabberwick-server: %s\n", what.c_str());
  return 1;
}

}  // namespace

// The parser keeps references to the members of o and writes to them while parsing, so o must stay
// alive and in place until then. Several subcommands share o.name, o.passwordFile and o.picture,
// which works because require_subcommand(1) admits just one verb in each group.
void AddIdentityOptions(CLI::App& app, IdentityOptions& o) {
  app.add_flag("--identity", o.enabled, "Serve the identity service (accounts, friends, device login) and check tokens with it");
  app.add_option("--public-url", o.service.publicUrl, "Address players reach this server at (for the login page's link)");
  app.add_option("--app-id", o.service.appId, "App id the device login's app token must carry");
  app.add_option("--client-token", o.service.clientToken, "Client token the device login's app token must carry");
  app.add_option("--device-code-seconds", o.flow.codeLifetimeSeconds, "Lifetime of a device-login code")
      ->check(CLI::Range(2, 3600))
      ->capture_default_str();
  app.add_option("--device-poll-seconds", o.flow.pollSeconds, "Seconds a device must wait between polls")
      ->check(CLI::Range(1, 60))
      ->capture_default_str();
  app.add_option("--identity-token-days", o.tokenDays, "Lifetime of an identity access token")
      ->check(CLI::Range(1, 365))
      ->capture_default_str();
  app.add_option("--avatar-font", o.service.fontPath, "Font for the initials of generated pictures")->capture_default_str();

  CLI::App* accounts = app.add_subcommand("accounts", "Make and list the identity service's accounts")->require_subcommand(1);
  CLI::App* add = accounts->add_subcommand("add", "Add an account");
  add->add_option("name", o.name, "Account name (a-z 0-9 . _ -)")->required();
  add->add_option("--password-file", o.passwordFile, "File whose first line is the password (-: standard input)")->required();
  add->add_option("--display-name", o.displayName, "Full name shown to others (default: the account name)");
  add->add_option("--picture", o.picture, "PNG or JPEG picture");
  accounts->add_subcommand("list", "List the accounts");
  accounts->add_subcommand("remove", "Remove an account, its friendships and logins")
      ->add_option("name", o.name)->required();
  CLI::App* password = accounts->add_subcommand("password", "Set an account's password (ends its logins)");
  password->add_option("name", o.name)->required();
  password->add_option("--password-file", o.passwordFile, "File whose first line is the password (-: standard input)")->required();
  CLI::App* picture = accounts->add_subcommand("picture", "Set an account's picture (-: remove it)");
  picture->add_option("name", o.name)->required();
  picture->add_option("file", o.picture, "PNG or JPEG file, or -")->required();

  CLI::App* friends = app.add_subcommand("friends", "Make and end friendships")->require_subcommand(1);
  for (const char* verb : {"add", "remove"}) {
    CLI::App* c = friends->add_subcommand(verb, std::string(verb) == "add" ? "Make two accounts friends" : "End a friendship");
    c->add_option("name", o.name)->required();
    c->add_option("other", o.other)->required();
  }
  friends->add_subcommand("list", "List an account's friends")->add_option("name", o.name)->required();
  // Fallthrough lets a server option such as --app-id follow the verb and its arguments. The loop
  // has to come after the verbs are added. The empty filter makes get_subcommands return all of
  // them, whereas a call without an argument returns only those parsed.
  for (CLI::App* sub : {accounts, friends}) {
    sub->fallthrough();
    for (CLI::App* leaf : sub->get_subcommands({})) leaf->fallthrough();
  }
}

bool IdentityCommandChosen(const CLI::App& app) {
  return app.got_subcommand("accounts") || app.got_subcommand("friends");
}

// Call it after parsing and only when IdentityCommandChosen is true; otherwise the list of parsed
// verbs is empty and front has nothing to return.
int RunIdentityCommand(const CLI::App& app, Db& db, IdentityOptions& o) {
  Accounts accounts(db);
  if (std::string e = accounts.Migrate(); !e.empty()) return Fail("cannot set up the database: " + e);
  const CLI::App* group = app.got_subcommand("accounts") ? app.get_subcommand("accounts") : app.get_subcommand("friends");
  const std::string verb = group->get_subcommands().front()->get_name();
  std::string error;

  if (group->get_name() == "accounts") {
    if (verb == "add" || verb == "password") {
      std::string pw;
      // Password and picture are read before anything is changed, so an unreadable file leaves the
      // accounts as they were.
      if (!ReadPassword(o.passwordFile, pw, error)) return Fail(error);
      std::string pictureBytes;
      if (!o.picture.empty() && !ReadFile(o.picture, pictureBytes)) return Fail("cannot read the picture " + o.picture);
      if (verb == "password") {
        if (std::string e = accounts.SetPassword(o.name, pw); !e.empty()) return Fail(e);
        std::printf("password of %s changed\n", Accounts::NormalName(o.name).c_str());
        return 0;
      }
      Account made;
      if (std::string e = accounts.Add(o.name, pw, o.displayName, &made); !e.empty()) return Fail(e);
      if (!pictureBytes.empty()) {
        if (std::string e = accounts.SetPicture(made.name, pictureBytes); !e.empty()) {
          // The account exists by now, so a refused picture takes it away again, and the command
          // can be repeated with the same name.
          accounts.Remove(made.name);  // all or nothing
          return Fail(e);
        }
      }
      std::printf("added account %s (id %s, \"%s\")\n", made.name.c_str(), made.id.c_str(), made.displayName.c_str());
      return 0;
    }
    if (verb == "list") {
      std::vector<Account> all = accounts.List(error);
      if (!error.empty()) return Fail("storage error: " + error);
      for (const Account& a : all) {
        const size_t friends = accounts.Friends(a.id, error).size();
        std::printf("%s\t%s\t%s\t%zu friend%s%s\n", a.id.c_str(), a.name.c_str(), a.displayName.c_str(), friends,
                    friends == 1 ? "" : "s", a.hasPicture ? "\tpicture" : "");
      }
      if (all.empty()) std::printf("no accounts yet (add one: zabberwick-server accounts add NAME --password-file FILE)\n");
      return 0;
    }
    if (verb == "remove") {
      if (std::string e = accounts.Remove(o.name); !e.empty()) return Fail(e);
      std::printf("removed account %s\n", Accounts::NormalName(o.name).c_str());
      return 0;
    }
    // picture
    std::string bytes;
    // A dash leaves bytes empty, and SetPicture called with no bytes is how the picture is
    // removed.
    if (o.picture != "-" && !ReadFile(o.picture, bytes)) return Fail("cannot read the picture " + o.picture);
    // Without this test an empty file would count as a request to remove the picture.
    if (o.picture != "-" && bytes.empty()) return Fail("the picture " + o.picture + " is empty");
    if (std::string e = accounts.SetPicture(o.name, bytes); !e.empty()) return Fail(e);
    std::printf(o.picture == "-" ? "picture of %s removed\n" : "picture of %s set\n", Accounts::NormalName(o.name).c_str());
    return 0;
  }

  if (verb == "list") {
    std::optional<Account> who = accounts.ByName(o.name, error);
    if (!error.empty()) return Fail("storage error: " + error);
    if (!who) return Fail("there is no account " + Accounts::NormalName(o.name));
    for (const Account& f : accounts.Friends(who->id, error))
      std::printf("%s\t%s\t%s\n", f.id.c_str(), f.name.c_str(), f.displayName.c_str());
    // Friends reports a failure through error while still returning a list, so the exit code is
    // settled after the loop.
    return error.empty() ? 0 : Fail("storage error: " + error);
  }
  // Only add and remove get this far, as list has returned above. A new verb in the friends group
  // needs its own branch before this line, or it would run as remove.
  const std::string e = verb == "add" ? accounts.AddFriends(o.name, o.other) : accounts.RemoveFriends(o.name, o.other);
  if (!e.empty()) return Fail(e);
  std::printf(verb == "add" ? "%s and %s are friends\n" : "%s and %s are no longer friends\n",
              Accounts::NormalName(o.name).c_str(), Accounts::NormalName(o.other).c_str());
  return 0;
}

}  // namespace zws
