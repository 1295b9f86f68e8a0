cmake_minimum_required(VERSION 3.20)
# Runs the configure-time channel check alone, for the channel test:
#   cmake -DPROJECT_SOURCE_DIR=<source> -DCHANNEL_ID=<n> -P check-channel.cmake
include("${PROJECT_SOURCE_DIR}/cmake/TarvessaChannel.cmake")
tarvessa_check_channel("${CHANNEL_ID}")
message(STATUS "channel ${CHANNEL_ID} accepted")
