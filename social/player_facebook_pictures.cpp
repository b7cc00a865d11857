// PlayerFacebook's pictures: lookups from memory, one download per entry,
// and decoding within a time budget a frame.
#include <chrono>

#include "engine/render/image_decode.h"
#include "engine/render/texture.h"
#include "social/player_facebook.h"

namespace {

// Works for both the FriendItem lists and the invitable friends, since it needs only an id member.
// The first match wins; -1 means not found, so callers test the result before using it as an
// index.
template <class List>
int IndexOfId(const List& list, const std::string& id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The id is encoded so that it stays a single path segment. The 128 in the text has to match
// kPictureSize, which sets the size of the blank picture.
std::string PlayerFacebook::PictureUrl(const std::string& id) const {
  return graphUrl + "/" + EncodePathSegment(id) + "/picture?width=128&height=128";
}

// Searches the player, then the friends, then the looked-up players. A picture in memory is handed
// over before this returns; otherwise the callback runs from DecodePictures in an Update.
void PlayerFacebook::GetPicture(const std::string& id, PictureCallback callback) {
  if (id == userId) {
    if (userPicture) {
      if (callback) callback(userPicture);
    } else {
      GetUserPicture(id, std::move(callback));
    }
    return;
  }
  if (const int i = IndexOfId(listAllFriends, id); i >= 0) {
    if (const SpriteRef& p = listAllFriends[static_cast<size_t>(i)].picture) {
      if (callback) callback(p);
    } else {
      GetFriendsPicture(i, std::move(callback));
    }
    return;
  }
  // An entry without a picture, such as one added by GetGlobalName, falls through to the download
  // below.
  if (const int i = IndexOfId(listAllGlobal, id); i >= 0) {
    if (const SpriteRef& p = listAllGlobal[static_cast<size_t>(i)].picture) {
      if (callback) callback(p);
      return;
    }
  }
  GetGlobalPicture(id, std::move(callback));
}

// An id that is not in the list is answered at once with a null picture, so callbacks given here
// must accept null.
void PlayerFacebook::GetInvitablePicture(const std::string& id, PictureCallback callback) {
  const int i = listInvitableFriends ? IndexOfId(*listInvitableFriends, id) : -1;
  if (i < 0) {
    zw::log::Error("PLayerFacebook::GetInvitablePicture: picture == null!");
    if (callback) callback(nullptr);
    return;
  }
  const FBFriendDataModel& entry = (*listInvitableFriends)[static_cast<size_t>(i)];
  if (entry.pictureSprite) {
    if (callback) callback(entry.pictureSprite);
    return;
  }
  GetInvitableFriendsPicture(i, std::move(callback));
}

// The index is -1 because StorePicture needs none for the player; the same holds for global
// pictures, which it finds by id.
void PlayerFacebook::GetUserPicture(const std::string& id, PictureCallback callback) {
  StartPictureDownload(PictureKind::User, -1, id, PictureUrl(id), kPictureSize, kPictureSize, std::move(callback));
}

// An index out of range ends here without calling the callback.
void PlayerFacebook::GetFriendsPicture(int index, PictureCallback callback) {
  if (index < 0 || index >= static_cast<int>(listAllFriends.size())) return;
  const std::string id = listAllFriends[static_cast<size_t>(index)].id;
  StartPictureDownload(PictureKind::Friend, index, id, PictureUrl(id), kPictureSize, kPictureSize, std::move(callback));
}

void PlayerFacebook::GetGlobalPicture(const std::string& id, PictureCallback callback) {
  StartPictureDownload(PictureKind::Global, -1, id, PictureUrl(id), kPictureSize, kPictureSize, std::move(callback));
}

// The address and size come from the friend's own record, not from PictureUrl. An empty address
// ends in a blank picture of that size.
void PlayerFacebook::GetInvitableFriendsPicture(int index, PictureCallback callback) {
  if (index < 0 || index >= InvitableFriendsCount()) return;
  const FBFriendDataModel& entry = (*listInvitableFriends)[static_cast<size_t>(index)];
  StartPictureDownload(PictureKind::Invitable, index, entry.id, entry.picture.data.url, entry.picture.data.width,
                       entry.picture.data.height, std::move(callback));
}

void PlayerFacebook::StartPictureDownload(PictureKind kind, int index, const std::string& id, const std::string& url,
                                          int width, int height, PictureCallback callback) {
  // Kind, index and id together name one download: Friend is 1, so friend 3 with id "42" gives
  // "1:3:42". The same id under another kind or index is a separate download.
  const std::string key = std::to_string(static_cast<int>(kind)) + ":" + std::to_string(index) + ":" + id;
  if (auto it = downloads_.find(key); it != downloads_.end()) {
    // Already on its way: this caller hears from the same download.
    if (callback) it->second.callbacks.push_back(std::move(callback));
    return;
  }
  Download d{.kind = kind, .index = index, .id = id, .width = width, .height = height, .callbacks = {}};
  if (callback) d.callbacks.push_back(std::move(callback));
  zw::net::Http* http = zw::net::Http::Current();
  if (!http || url.empty()) {
    zw::log::Warning("PlayerFacebook::GetPicture, no picture address or network; using a blank picture");
    // The blank picture takes the same path as a real reply: an entry in downloads_ and a failed
    // job in the queue. The callback therefore runs from DecodePictures and not inside this call.
    downloads_.emplace(key, std::move(d));
    decodeQueue_.push_back({key, zw::net::HttpResponse{.failed = true, .error = "not sent"}});
    return;
  }
  // The shared request is adapted for an image: the JSON Accept header is dropped, redirects are
  // followed because the Graph picture address answers with one, and the reply is limited to 2 MiB
  // (2,097,152 bytes).
  zw::net::HttpRequest request = GraphRequest("GET", url);
  request.headers.clear();
  request.followRedirects = true;
  request.maxReplyBytes = 2 * 1024 * 1024;
  // The entry is in place before Send, because FinishPicture ignores a job whose key it cannot
  // find.
  downloads_.emplace(key, std::move(d));
  const zw::net::RequestId sent = http->Send(this, std::move(request), [this, key](const zw::net::HttpResponse& r) {
    decodeQueue_.push_back({key, r});
  });
  // A request that did not start gets a failed job here. Without it the entry would stay in
  // downloads_, and later callers for this key would join a download that never ends.
  if (sent == 0) decodeQueue_.push_back({key, zw::net::HttpResponse{.failed = true, .error = "not sent"}});
}

void PlayerFacebook::DecodePictures() {
  if (decodeQueue_.empty()) return;
  using Clock = std::chrono::steady_clock;
  // The time is checked after each picture, so one can run past the budget but is not cut short.
  // At 3 ms each, the first ends at 3, below 4.0, and a second runs to 6, where the loop stops.
  const Clock::time_point start = Clock::now();
  // At least one a frame; more while the frame's budget lasts.
  do {
    DecodeJob job = std::move(decodeQueue_.front());
    // The job leaves the queue before it is finished, since callbacks run in FinishPicture may ask
    // for pictures and add jobs of their own.
    decodeQueue_.pop_front();
    FinishPicture(job.key, job.http);
  } while (!decodeQueue_.empty() &&
           std::chrono::duration<double, std::milli>(Clock::now() - start).count() < kDecodeBudgetMs);
}

void PlayerFacebook::FinishPicture(const std::string& key, const zw::net::HttpResponse& http) {
  auto it = downloads_.find(key);
  if (it == downloads_.end()) return;
  // The download is taken out before any callback runs. A callback asking for the same picture
  // then starts afresh or finds it in memory, and cannot add itself to the list being walked
  // below.
  Download d = std::move(it->second);
  downloads_.erase(it);

  auto texture = std::make_shared<zw::Texture>();
  zw::DecodedImage image;
  std::string error;
  // The body is decoded only for a delivered reply with a status from 200 to 299.
  const bool ok = !http.failed && http.status >= 200 && http.status <= 299 &&
                  zw::DecodeImage(reinterpret_cast<const uint8_t*>(http.body.data()), http.body.size(), image, error,
                                  kMaxPictureSide);
  if (ok) {
    texture->CreateFromRGBA(image.width, image.height, image.rgba.data());
  } else {
    // A picture that cannot be had stays blank at the asked size; the entry
    // keeps it and does not ask again.
    zw::log::Warning("PlayerFacebook::GetPicture, no picture for " + d.id + ": " +
                     (http.failed ? http.error : !error.empty() ? error : "status " + std::to_string(http.status)));
    // Each side falls back on its own: an asked size of 100 by 0 gives 100 by 128.
    texture->CreateFromRGBA(d.width > 0 ? d.width : kPictureSize, d.height > 0 ? d.height : kPictureSize, nullptr);
  }
  const SpriteRef sprite = texture;
  // Storing comes first, so a callback or event handler that reads the entry already sees the new
  // picture. The callbacks get the sprite even when StorePicture finds no matching entry.
  StorePicture(d, sprite);
  for (const PictureCallback& callback : d.callbacks)
    if (callback) callback(sprite);
  if (d.kind == PictureKind::User) onUserPictureChange.Raise();
}

void PlayerFacebook::StorePicture(const Download& d, const SpriteRef& sprite) {
  switch (d.kind) {
    case PictureKind::User:
      userPicture = sprite;
      userPictureTexture = sprite;
      return;
    case PictureKind::Friend:
      // The list may have been rebuilt since the download began. If entry 3 was "42" and is now
      // "57", the ids differ and the picture is not stored, so it cannot land on another friend.
      if (d.index < static_cast<int>(listAllFriends.size()) && listAllFriends[static_cast<size_t>(d.index)].id == d.id) {
        listAllFriends[static_cast<size_t>(d.index)].picture = sprite;
      } else {
        zw::log::Warning("GetFriendsPicture index mismatch, not setting picture!");
      }
      return;
    case PictureKind::Global:
      if (const int i = IndexOfId(listAllGlobal, d.id); i >= 0) {
        listAllGlobal[static_cast<size_t>(i)].picture = sprite;
      } else {
        // The new entry has no name, so GetName still looks the name up for this id.
        listAllGlobal.push_back({.id = d.id, .name = std::nullopt, .picture = sprite});
      }
      return;
    case PictureKind::Invitable:
      if (listInvitableFriends && d.index < static_cast<int>(listInvitableFriends->size()) &&
          (*listInvitableFriends)[static_cast<size_t>(d.index)].id == d.id) {
        (*listInvitableFriends)[static_cast<size_t>(d.index)].pictureSprite = sprite;
      } else {
        zw::log::Warning("GetInvitableFriendsPicture index mismatch, not setting picture!");
      }
      return;
  }
}
