# The layers of the game's code, lowest first. Each source folder is one static
# library, quorix_<layer>, that links only the layers named after USES; its
# sources may include headers of their own folder and of every layer beneath it
# (the USES layers and what those use in turn). Third-party libraries are named
# where the layer itself calls them: PUBLIC_LINKS when its headers include them,
# LINKS when only its sources do. The include path of every layer is the tree
# root, so code keeps writing #include "picture/CGraflib.h".
# scripts/check-layers.sh reads this table and rejects an include that runs the
# wrong way (ctest `layers`).
# NOTE: the check parses these lines: one call per line, nothing else on it.
#
#            layer     folder    beneath                      third-party
quorix_layer(support   support                                LINKS ZLIB::ZLIB $<$<PLATFORM_ID:Windows>:ole32>)
quorix_layer(picture   picture   USES support                 PUBLIC_LINKS PNG::PNG)
quorix_layer(sound     sound     USES support                 PUBLIC_LINKS SDL::SDL)
quorix_layer(pads      pads      USES support                 PUBLIC_LINKS SDL::SDL)
quorix_layer(frame     app       USES pads                    PUBLIC_LINKS SDL::SDL LINKS OpenGL::GL)
quorix_layer(shapes    shapes    USES frame                   PUBLIC_LINKS OpenGL::GL)
quorix_layer(graphics  graphics  USES picture frame           PUBLIC_LINKS OpenGL::GL)
quorix_layer(units     units     USES shapes                  LINKS OpenGL::GL)
quorix_layer(game      game      USES graphics sound units    LINKS SDL::SDL OpenGL::GL)
quorix_layer(server    server    USES game                    PUBLIC_LINKS Boost::headers nlohmann_json::nlohmann_json Threads::Threads LINKS SQLite::SQLite3 PostgreSQL::PostgreSQL OpenSSL::Crypto PkgConfig::SECCOMP WHEN QUORIX_SERVER)
# The program entry lives in app/ beside the frame but sits on top of the game.
quorix_program(quorix  app/main.cpp  USES game)
# The score table server and the verifier it starts for every submission.
quorix_program(quorix-server  server/main.cpp  USES server)
quorix_program(quorix-verify  server/verify.cpp  USES server)
