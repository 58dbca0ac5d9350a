#pragma once
// Owning handles for ENet objects, shared by the game's client and the
// development relay server. Peers belong to their host and are never freed on
// their own, so only hosts and packets get handles.

#include "platform/NetworkLayer.h"

#include <enet/enet.h>

#include <memory>

struct EnetHostDeleter {
    void operator()(ENetHost* host) const noexcept { enet_host_destroy(host); }
};
using EnetHostPtr = std::unique_ptr<ENetHost, EnetHostDeleter>;

struct EnetPacketDeleter {
    void operator()(ENetPacket* packet) const noexcept { enet_packet_destroy(packet); }
};
using EnetPacketPtr = std::unique_ptr<ENetPacket, EnetPacketDeleter>;
