/*
 * Holds the shared handle through which the live social identity is found.
 */
#include "online/social_identity.h"

#include "engine/manager_ref.h"

zw::Handle<SocialIdentity> SocialIdentity::instance_;

SocialIdentity* SocialIdentity::Instance() { return zw::FindCached(instance_); }
