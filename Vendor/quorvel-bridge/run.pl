#!/usr/bin/perl
# Driver of the now-playing helper: run.pl HELPER MODE [ARGUMENT]
# Starts the helper with the same arguments. The setters also find their value
# in the environment variable the helper reads.
use strict;
use warnings;

my ($helper, @args) = @ARGV;
die "usage: run.pl HELPER MODE [ARGUMENT]\n" unless defined $helper && @args;

my %setter_env = (
    set_time         => 'MEDIAREMOTE_SET_TIME',
    set_shuffle_mode => 'MEDIAREMOTE_SET_SHUFFLE_MODE',
    set_repeat_mode  => 'MEDIAREMOTE_SET_REPEAT_MODE',
);
if (@args >= 2 && exists $setter_env{$args[0]}) {
    $ENV{$setter_env{$args[0]}} = $args[1];
}
exec {$helper} $helper, @args or die "cannot start $helper: $!\n";
