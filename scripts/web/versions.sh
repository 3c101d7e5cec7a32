# Debian source packages the web build compiles, with the versions it was made with. A changed
# version is fetched anew and rebuilt (scripts/web/build-deps.sh keys its stamps on these).
declare -A WEB_DEP_VERSIONS=(
  [libsdl2]="2.26.5+dfsg-1"
  [libsdl2-ttf]="2.20.1+dfsg-2"
  [libsdl2-image]="2.6.3+dfsg-1"
  [libsdl2-mixer]="2.6.2+dfsg-2"
  [box2d]="2.4.1-3"
  [sqlite3]="3.40.1-2+deb12u2"
  [freetype]="2.12.1+dfsg-5+deb12u4"
)
