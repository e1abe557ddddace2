# fish completion for mousectl: options, commands and sub-commands, model names, profile
# numbers, and the words the commands take.

set -l commands list info battery show dpi rate lod sensor response sleep wake lightoff button buttons light lights profile macro firmware update reset sim help
set -l models aurora_w1 basalt_c2 cirrus_s3

# True when the command line (options left out) is exactly the given words so far.
function __mousectl_words_are
    set -l words
    set -l skip 0
    for word in (commandline -opc)[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        switch $word
            case --profile
                set skip 1
            case '-*'
            case '*'
                set -a words $word
        end
    end
    test "$words" = "$argv"
end

function __mousectl_word_count_is
    set -l count 0
    for word in (commandline -opc)[2..-1]
        switch $word
            case '-*'
            case '*'
                set count (math $count + 1)
        end
    end
    test $count = $argv[1]
end

complete -c mousectl -f
complete -c mousectl -l simulate -d 'Work with the simulated mouse' -f -a "$models"
complete -c mousectl -l trace -d 'Print every HID report'
complete -c mousectl -l verbose -d 'Print diagnostic lines'
complete -c mousectl -l json -d 'Print JSON'
complete -c mousectl -l profile -d 'Read and write another profile' -x -a '1 2 3 4'
complete -c mousectl -s y -l yes -d 'No question before a factory reset'
complete -c mousectl -s h -l help -d 'Print the commands'
complete -c mousectl -s V -l version -d 'Print the version'

complete -c mousectl -n "__mousectl_word_count_is 0" -a "$commands"

complete -c mousectl -n "__mousectl_words_are dpi" -a 'set colour count active reset'
complete -c mousectl -n "__mousectl_words_are dpi set; or __mousectl_words_are dpi colour; or __mousectl_words_are dpi active" -a '1 2 3 4 5 6'
complete -c mousectl -n "__mousectl_words_are dpi count" -a '1 2 3 4 5 6'
complete -c mousectl -n "__mousectl_words_are rate" -a '125 250 500 1000 2000 4000 8000'
complete -c mousectl -n "__mousectl_words_are lod" -a '1 2'
complete -c mousectl -n "__mousectl_words_are sensor" -a 'motion-sync angle-snap ripple'
complete -c mousectl -n "__mousectl_words_are response" -a '4 6 8 10 12 14 16 18 20'
complete -c mousectl -n "__mousectl_words_are sleep" -a '1 5 10 15 30'
complete -c mousectl -n "__mousectl_words_are wake; or __mousectl_words_are lightoff" -a 'on off'
complete -c mousectl -n "__mousectl_words_are button" -a '0 1 2 3 4 5 6 7 all'
complete -c mousectl -n "__mousectl_word_count_is 2; and __mousectl_words_are button (commandline -opc)[-1]" -a 'mouse key media system dpi special fire macro disable reset'
complete -c mousectl -n "__mousectl_words_are light" -a 'flowing breathing steady neon wave off'
complete -c mousectl -n "__mousectl_words_are profile" -a 'list use rename export import auto'
complete -c mousectl -n "__mousectl_words_are profile auto" -a 'list on off add remove default export import'
complete -c mousectl -n "__mousectl_words_are profile auto default" -a '1 2 3 4 none'
complete -c mousectl -n "__mousectl_words_are profile auto export; or __mousectl_words_are profile auto import" -F
complete -c mousectl -n "__mousectl_words_are profile use; or __mousectl_words_are profile rename" -a '1 2 3 4'
complete -c mousectl -n "__mousectl_words_are profile export; or __mousectl_words_are profile import" -F
complete -c mousectl -n "__mousectl_words_are macro" -a 'list show create delete rename play delay add clear assign import export import-all export-all'
complete -c mousectl -n "__mousectl_words_are macro import; or __mousectl_words_are macro import-all; or __mousectl_words_are macro export-all" -F
complete -c mousectl -n "__mousectl_words_are firmware" -a 'check flash'
complete -c mousectl -n "__mousectl_words_are firmware flash" -F
complete -c mousectl -n "__mousectl_words_are update" -a check
complete -c mousectl -n "__mousectl_words_are sim" -a 'battery sleep wake connect'
complete -c mousectl -n "__mousectl_words_are sim connect" -a 'cable receiver both'
complete -c mousectl -n "__mousectl_word_count_is 3; and __mousectl_words_are sim battery (commandline -opc)[-1]" -a 'charging discharging'
complete -c mousectl -n "__mousectl_word_count_is 4; and __mousectl_words_are sim battery (commandline -opc)[-2] discharging" -a drain
