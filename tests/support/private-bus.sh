# A system bus of a test's own, for the real systemd-logind (sourced by the tests that start one).

# write_bus_config FILE SOCKET: a system bus configuration listening on SOCKET that lets anyone
# own and send anything, as logind and the programs under test need.
write_bus_config()
{
    cat > "$1" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$2</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
}
